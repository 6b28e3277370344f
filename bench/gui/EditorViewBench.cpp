// Opening the editor view and painting it, headless (no X server needed).
#include "gui/EditorLink.h"
#include "gui/EditorView.h"
#include "gui/PlaceholderEditor.h"
#include "gui/toolkit/HeadlessFrame.h"
#include "gui/toolkit/platform/PlatformGraphics.h"
#include "platform/EmbeddedResources.h"
#include "pluginterfaces/base/smartpointer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Steinberg;

class QuietController final : public bf::IEditorController
{
public:
    void sendData(int32_t, const uint8_t*, int32_t) override {}
    void sendCommand(int32_t, float) override {}
    void sendParameter(int32_t, float) override {}
    void setParameterNotify(int32_t, float) override {}
    float getParameter(int32_t) override { return 0.f; }
    void getParameterDisplay(int32_t, char* text, size_t size) override
    {
        if (size > 0)
            text[0] = 0;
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

// Create the view, open it, paint the whole window once, close and release it. The pictures
// are decoded by the first iteration only.
void BM_OpenEditorView(benchmark::State& state)
{
    QuietController controller;
    for (auto _ : state) {
        IPtr<IPlugView> view = owned(bf::createEditorView(controller));
        view->attached(nullptr, bf::kPlatformTypeHeadless);
        auto* editor = dynamic_cast<bf::CPlaceholderEditor*>(view.get());
        bf::HeadlessFrame::of(editor->getFrame())->renderAll();
        view->removed();
    }
}
BENCHMARK(BM_OpenEditorView)->Unit(benchmark::kMillisecond);

// One decode of the 945 × 582 start picture (what the cache saves on every later open).
void BM_DecodeStartPicture(benchmark::State& state)
{
    const auto bytes = bf::platform::findEmbeddedResource("start.png", "BIN");
    if (!bytes) {
        state.SkipWithError("start.png is not embedded");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(bf::decodePng(*bytes));
}
BENCHMARK(BM_DecodeStartPicture)->Unit(benchmark::kMillisecond);

// A full repaint of the open window at zoom 1, 1.5 and 2 (argument: zoom × 100).
void BM_RepaintWindow(benchmark::State& state)
{
    QuietController controller;
    IPtr<IPlugView> view = owned(bf::createEditorView(controller));
    view->attached(nullptr, bf::kPlatformTypeHeadless);
    auto* editor = dynamic_cast<bf::CPlaceholderEditor*>(view.get());
    editor->setEditorZoom(state.range(0) / 100.0);
    bf::HeadlessFrame* host = bf::HeadlessFrame::of(editor->getFrame());
    for (auto _ : state)
        host->renderAll();
    view->removed();
}
BENCHMARK(BM_RepaintWindow)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
