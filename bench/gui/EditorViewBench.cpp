// The main editor, headless: the first open of a process (pictures decoded), a reopen, one
// idle tick with every hit light and flash running, and a full repaint at 100 % and 200 %.
#include "gui/EditorLink.h"
#include "gui/editor/Gui.h"
#include "gui/toolkit/HeadlessFrame.h"
#include "pluginterfaces/base/smartpointer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace Steinberg;

class QuietController final : public bf::IEditorController
{
public:
    void sendData(int32_t, const uint8_t*, int32_t) override {}
    void sendCommand(int32_t, float) override {}
    void sendParameter(int32_t, float) override {}
    void setParameterNotify(int32_t, float) override {}
    float getParameter(int32_t id) override { return id == 55 ? 1.f : 0.5f; }
    void getParameterDisplay(int32_t, char* text, size_t size) override
    {
        if (size > 3)
            std::snprintf(text, size, "0.0");
    }
    void beginEdit(int32_t) override {}
    void endEdit(int32_t) override {}
    void sendSimpleMessage(const char*) override {}
    int32_t knobMode() override { return 2; }
    void editorAttached(bf::IEditorListener*) override {}
    void editorRemoved(bf::IEditorListener*) override {}
    void editorIdle() override {}
    void setEditorViewSwitch(bool) override {}
    bool hostIsAuWrapper() const override { return false; }
};

// A settings folder holding the language, so no first-run screen opens.
class Settings
{
public:
    Settings()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bf-editor-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
        std::ofstream(path_ + "/language.txt") << "en";
    }
    ~Settings()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    bf::SettingsStore store() const
    {
        bf::SettingsFolders folders;
        folders.developerFolder = path_ + "/";
        folders.documentsFolder = path_ + "/";
        return bf::SettingsStore(folders);
    }

private:
    std::string path_;
};

QuietController controller;

IPtr<bf::CGui> openEditor(const Settings& settings)
{
    auto gui = Steinberg::owned(new bf::CGui(&controller, settings.store()));
    gui->attached(nullptr, bf::kPlatformTypeHeadless);
    return gui;
}

// Construction (all pictures and fonts), open, one full paint, close. Run once: the pictures
// are decoded only by the first editor of a process.
void BM_FirstOpen(benchmark::State& state)
{
    Settings settings;
    for (auto _ : state) {
        IPtr<bf::CGui> gui = openEditor(settings);
        bf::HeadlessFrame::of(gui->getFrame())->renderAll();
        gui->removed();
    }
}
BENCHMARK(BM_FirstOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

// A further editor: construct, open, paint, close.
void BM_Reopen(benchmark::State& state)
{
    Settings settings;
    for (auto _ : state) {
        IPtr<bf::CGui> gui = openEditor(settings);
        bf::HeadlessFrame::of(gui->getFrame())->renderAll();
        gui->removed();
    }
}
BENCHMARK(BM_Reopen)->Unit(benchmark::kMillisecond);

// One idle tick while all 13 hit lights and 16 flashes count down (painting not included).
void BM_IdleTick(benchmark::State& state)
{
    Settings settings;
    IPtr<bf::CGui> gui = openEditor(settings);
    int tick = 0;
    for (auto _ : state) {
        if (tick++ % 8 == 0) {
            for (int i = 0; i < 13; ++i)
                gui->onProcessorValue(171, static_cast<float>(i) / 128.f);
            for (int k = 0; k < 16; ++k)
                gui->onProcessorValue(172, static_cast<float>(k) / 128.f);
        }
        gui->onIdle();
    }
    gui->removed();
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond);

// A full repaint of the mixer at a scale (argument: percent).
void BM_RepaintMixer(benchmark::State& state)
{
    Settings settings;
    IPtr<bf::CGui> gui = openEditor(settings);
    gui->setScale(state.range(0) / 100.0);
    bf::HeadlessFrame* host = bf::HeadlessFrame::of(gui->getFrame());
    for (auto _ : state)
        host->renderAll();
    gui->removed();
}
BENCHMARK(BM_RepaintMixer)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
