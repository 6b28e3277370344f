#pragma once
// What the editor tests share: a folder of preference files per test, a host frame that
// records resize requests, and the main editor opened headless with a recording controller.
#include "engine/ParameterTable.h"
#include "gui/editor/Gui.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/HeadlessFrame.h"
#include "platform/Paths.h"
#include "pluginterfaces/base/smartpointer.h"
#include "tests/gui/FakeEditorController.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace bf::test {

// A fresh folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bf-editor-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with a trailing separator.
    std::string path() const { return path_ + platform::kPathSeparator; }
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path() + name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path() + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path() + name); }

private:
    std::string path_;
};

// A host frame that records resize requests and answers them as a host does (or refuses).
class RecordingPlugFrame : public Steinberg::IPlugFrame
{
public:
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view,
                                             Steinberg::ViewRect* newSize) override
    {
        requests.push_back(*newSize);
        if (!accept)
            return Steinberg::kResultFalse;
        view->onSize(newSize);
        return Steinberg::kResultTrue;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::IPlugFrame::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid)) {
            *obj = this;
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::vector<Steinberg::ViewRect> requests;
    bool accept = true;
};

// The main editor with its clock on the headless frame's and its protected state in reach.
class TestGui final : public CGui
{
public:
    using CGui::CGui;
    using CGui::hitFlashes;
    using CGui::hitLeds;
    using CGui::moduleFolder;
    using CGui::pendingPage;
    using CGui::rescaleCountdown;
    using CGui::settingsOpenOnClose;

    void valueChanged(CControl* c) override
    {
        if (c != nullptr)
            ++changes[c->getTag()];
        CGui::valueChanged(c);
    }
    std::map<int32_t, int> changes;

protected:
    uint32_t tickCount() const override
    {
        HeadlessFrame* host = getFrame() != nullptr ? HeadlessFrame::of(getFrame()) : nullptr;
        return host != nullptr ? static_cast<uint32_t>(host->now()) : 0;
    }
};

class EditorTest : public ::testing::Test
{
protected:
    SettingsStore store() const
    {
        SettingsFolders folders;
        folders.developerFolder = settings.path();
        folders.documentsFolder = documents.path();
        return SettingsStore(folders);
    }
    // A language is stored unless a test says otherwise (no first-run screen).
    void makeEditor(const char* language = "en")
    {
        if (language != nullptr)
            settings.write("language.txt", language);
        // Parameters the test did not set hold their defaults.
        for (int32_t p = 0; p < kNumParameters; ++p)
            controller.values.try_emplace(p, kParameterTable[p].defaultValue);
        gui = Steinberg::owned(new TestGui(&controller, store()));
        gui->setFrame(&plugFrame);
    }
    void open(const char* language = "en")
    {
        if (!gui)
            makeEditor(language);
        ASSERT_EQ(gui->attached(nullptr, kPlatformTypeHeadless), Steinberg::kResultTrue);
        host = HeadlessFrame::of(gui->getFrame());
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override
    {
        if (gui && gui->isOpen())
            gui->removed();
    }
    // n idle ticks of 10 ms.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            host->advanceTime(10);
    }
    CControl* controlAt(int32_t index) const
    {
        return dynamic_cast<CControl*>(gui->control(index));
    }
    float valueOf(int32_t index) const
    {
        CControl* c = controlAt(index);
        return c != nullptr ? c->getValue() : -99.f;
    }
    // Centre of a control in window pixels (pages of the main area lie at 0, 0).
    CPoint centreOf(int32_t index) const
    {
        const CRect& r = gui->control(index)->getViewSize();
        const double zoom = gui->getFrame()->getZoom();
        return CPoint((r.left + r.right) / 2 * zoom, (r.top + r.bottom) / 2 * zoom);
    }
    std::vector<FakeEditorController::Call> commands(int32_t index) const
    {
        std::vector<FakeEditorController::Call> out;
        for (const auto& c : controller.callsOf("sendCommand"))
            if (c.id == index)
                out.push_back(c);
        return out;
    }
    const std::string& backgroundName(CView* view) const
    {
        static const std::string none;
        return view != nullptr && view->getBackground() != nullptr
                   ? view->getBackground()->getResourceDescription().name()
                   : none;
    }

    TempFolder settings;
    TempFolder documents;
    FakeEditorController controller;
    RecordingPlugFrame plugFrame;
    Steinberg::IPtr<TestGui> gui;
    HeadlessFrame* host = nullptr;
};

}  // namespace bf::test
