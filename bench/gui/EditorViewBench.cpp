// The main editor, headless: the first open of a process (pictures decoded), a reopen, one
// idle tick with every hit light and flash running, a full repaint at 100 % and 200 %, and a
// click on the groove with the most fills.
#include "grooves/GrooveLibrary.h"
#include "gui/EditorLink.h"
#include "gui/editor/Gui.h"
#include "gui/toolkit/HeadlessFrame.h"
#include "gui/toolkit/View.h"
#include "gui/widgets/OrvListControl.h"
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

// A settings folder holding the language, so no first-run screen opens: English, or the code
// in BF_BENCH_LANGUAGE (the first open of another language decodes its own pictures).
class Settings
{
public:
    Settings()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bf-editor-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
        const char* language = std::getenv("BF_BENCH_LANGUAGE");
        std::ofstream(path_ + "/language.txt") << (language != nullptr ? language : "en");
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

// The centre of a list row in window pixels.
bf::CPoint rowCentre(bf::COrvListControl* row)
{
    const bf::CRect& r = row->getViewSize();
    bf::CPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    row->getParentView()->localToFrame(p);
    return p;
}

// A click on the groove with the most fills: the record goes out, the fill list is filled
// again (argument 1: and the lists are painted).
void BM_SelectLargestGroove(benchmark::State& state)
{
    Settings settings;
    IPtr<bf::CGui> gui = openEditor(settings);
    gui->showMainPage(bf::CGui::kPageGrooves);
    bf::HeadlessFrame* host = bf::HeadlessFrame::of(gui->getFrame());
    bf::COrvListControl* styles = gui->browserList(567);
    // The style row and groove with the most fills.
    int32_t bestRow = -1, bestGroove = -1;
    size_t bestFills = 0;
    const auto& superStyles = gui->grooveLibrary()->superStyles();
    for (int32_t i = 0; i < styles->rowCount(); ++i) {
        const bf::GrooveSlot& s = styles->row(i)->content().slot;
        if (s.kind != bf::GrooveSlot::kStyle)
            continue;
        const auto& grooves = superStyles[s.superStyle].styles[s.style].grooves;
        for (size_t g = 0; g < grooves.size(); ++g)
            if (grooves[g].fills.size() > bestFills) {
                bestFills = grooves[g].fills.size();
                bestRow = i;
                bestGroove = static_cast<int32_t>(g);
            }
    }
    if (bestRow < 0) {
        state.SkipWithError("no groove with fills");
        return;
    }
    styles->scrollIntoView(bestRow);
    host->click(rowCentre(styles->row(bestRow)));
    bf::COrvListControl* grooves = gui->browserList(568);
    grooves->scrollIntoView(bestGroove);
    const bf::CPoint at = rowCentre(grooves->row(bestGroove));
    host->renderAll();
    for (auto _ : state) {
        host->click(at);
        if (state.range(0) != 0)
            host->render();
    }
    state.counters["fills"] = static_cast<double>(gui->browserList(569)->rowCount());
    gui->removed();
}
BENCHMARK(BM_SelectLargestGroove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The processor's note map with the kick moved (data 197) reaching an open editor: the first
// map that moves a note gives the editor's library its own views of the shipped notes.
void BM_FirstNoteMap(benchmark::State& state)
{
    Settings settings;
    int8_t map[128];
    for (int n = 0; n < 128; ++n)
        map[n] = static_cast<int8_t>(n);
    map[36] = 40;
    for (auto _ : state) {
        state.PauseTiming();
        IPtr<bf::CGui> gui = openEditor(settings);
        state.ResumeTiming();
        gui->onProcessorData(197, reinterpret_cast<const uint8_t*>(map), 128);
        state.PauseTiming();
        gui->removed();
        gui = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstNoteMap)->Unit(benchmark::kMillisecond);

}  // namespace
