#pragma once
// The editor as a host opens it: the plug-in's code linked in, the controller's own view
// attached headless, the processor set up at 48 kHz and rendering a one-piece development kit
// (a kick on note 36) from a scratch folder. Fixtures add files to the folder and choose the
// page the window opens on.
#include "gui/editor/Gui.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/HeadlessFrame.h"
#include "host/HostContext.h"
#include "host/Module.h"
#include "host/PluginInstance.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "tests/support/DevelopmentFolder.h"
#include "tests/support/GrooveFixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

namespace bf::test {

inline constexpr Steinberg::int32 kBlock = 256;

class BundleEditorFixture : public ::testing::Test
{
protected:
    using Kind = host::HandlerCall::Kind;

    // What a fixture adds to the development folder, and the page the editor opens on.
    virtual void prepareFolder() {}
    virtual double openingPage() const { return 1.0; }

    void SetUp() override
    {
        using namespace Steinberg;
        writeDevelopmentKit(folder.path(), 4410);
        prepareFolder();
        std::ofstream(folder.path() + "/language.txt") << "en";
        module = host::Module::fromFactoryFunction(&GetPluginFactory);
        ASSERT_TRUE(module);
        context = host::HostContext::make();
        std::string error;
        instance = host::PluginInstance::create(*module, *context, error);
        ASSERT_TRUE(instance) << error;
        ASSERT_EQ(instance->setBusArrangements(8), kResultOk);
        instance->activateDefaultBuses();
        ASSERT_EQ(instance->setupProcessing(48000.0, kBlock), kResultOk);
        instance->setActive(true);
        instance->setProcessing(true);
        host::ProcessConfig config;
        config.maxBlock = kBlock;
        block = instance->makeProcessBlock(config);
        block->outputs().offer(8);
        instance->controller()->setParamNormalized(55, openingPage());
        view = Steinberg::owned(instance->controller()->createView("editor"));
        gui = dynamic_cast<CGui*>(view.get());
        ASSERT_NE(gui, nullptr);
        ASSERT_EQ(view->attached(nullptr, kPlatformTypeHeadless), kResultTrue);
        frame = HeadlessFrame::of(gui->getFrame());
        ASSERT_NE(frame, nullptr);
        ticks(2);
    }
    void TearDown() override
    {
        if (view)
            view->removed();
        view = nullptr;
        block.reset();
        if (instance) {
            instance->setProcessing(false);
            instance->setActive(false);
        }
        instance.reset();
        module.reset();
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            frame->advanceTime(10);
    }
    // Hands the host the edits the editor made since the last call, as the next block's
    // parameter changes.
    void deliverEdits()
    {
        const auto calls = instance->handler().calls();
        for (size_t i = delivered; i < calls.size(); ++i)
            if (calls[i].kind == Kind::performEdit)
                block->inputChanges().addChange(calls[i].paramId, 0, calls[i].value);
        delivered = calls.size();
    }
    // Runs `n` blocks, the first with the edits and events queued so far; returns the loudest
    // sample of all outputs.
    float renderBlocks(int n)
    {
        deliverEdits();
        float peak = 0.f;
        for (int b = 0; b < n; ++b) {
            block->outputs().fill(0.f);
            EXPECT_EQ(block->process(kBlock), Steinberg::kResultOk);
            for (Steinberg::int32 bus = 0; bus < 8; ++bus)
                for (int ch = 0; ch < 2; ++ch)
                    for (Steinberg::int32 i = 0; i < kBlock; ++i)
                        peak = std::max(peak, std::fabs(block->outputs().channel(bus, ch)[i]));
        }
        return peak;
    }

    // Puts the fixture's groove library ("gd.bin", "gr.bin") into the development folder, where
    // the plug-in and its editor read theirs.
    void writeGrooveLibrary(GrooveFixture& fixture) const
    {
        const std::string catalogue = fixture.catalogue();
        std::ofstream(folder.path() + "/gd.bin", std::ios::binary)
            .write(catalogue.data(), static_cast<std::streamsize>(catalogue.size()));
        std::ofstream(folder.path() + "/gr.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(fixture.block().data()),
                   static_cast<std::streamsize>(fixture.block().size()));
    }
    // The centre of a view in frame coordinates (unzoomed).
    static CPoint centre(CView* view)
    {
        const CRect& r = view->getViewSize();
        CPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        view->getParentView()->localToFrame(p);
        return p;
    }

    ScratchFolder folder;
    ScopedEnv dev{"BFORG_DEV_DIR", folder.path().c_str()};
    std::unique_ptr<host::Module> module;
    Steinberg::IPtr<host::HostContext> context;
    std::unique_ptr<host::PluginInstance> instance;
    std::unique_ptr<host::ProcessBlock> block;
    Steinberg::IPtr<Steinberg::IPlugView> view;
    CGui* gui = nullptr;
    HeadlessFrame* frame = nullptr;
    size_t delivered = 0;
};

}  // namespace bf::test
