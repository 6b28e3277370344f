// What a drag out of the editor costs before the system's drag starts: writing the temporary
// MIDI file for the largest groove of the shipped library, and for a composition of seventeen
// one-bar blocks, through the editor's exporter on a headless frame whose drag answers at once.
#include "grooves/GrooveExport.h"
#include "grooves/GrooveLibrary.h"
#include "gui/editor/GuiExport.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/HeadlessFrame.h"
#include "settings/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace bf {
namespace {

// The record of the groove with the largest MIDI file.
GrooveSlot largestGroove(GrooveLibrary& library, size_t& bytes)
{
    // When no groove has a size above zero, this default slot is returned and bytes stays 0.
    GrooveSlot best;
    bytes = 0;
    const auto& superStyles = library.superStyles();
    for (size_t s = 0; s < superStyles.size(); ++s)
        for (size_t t = 0; t < superStyles[s].styles.size(); ++t)
            for (size_t g = 0; g < superStyles[s].styles[t].grooves.size(); ++g) {
                const GrooveItem& item = superStyles[s].styles[t].grooves[g];
                // The comparison is strict, so among grooves of equal size the first one in
                // super-style, style and groove order wins, and an item of size 0 is never chosen.
                if (item.size <= bytes)
                    continue;
                bytes = item.size;
                // The slot is reset so that only the kind, the count flag and the three indices
                // differ from a default slot.
                best = GrooveSlot{};
                best.kind = GrooveSlot::kGroove;
                best.countQuery = false;
                best.superStyle = static_cast<int32_t>(s);
                best.style = static_cast<int32_t>(t);
                best.groove = static_cast<int32_t>(g);
            }
    return best;
}

class DragBench
{
public:
    DragBench()
    {
        ::unsetenv(GrooveLibrary::kDeveloperFolderVariable);
        // mkdtemp replaces the trailing X's in this writable array. If it fails, folder stays
        // empty, loaded becomes false, and each benchmark skips.
        char pattern[] = "/tmp/bf-export-bench-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            folder = std::string(pattern) + "/";
        SettingsFolders folders;
        folders.documentsFolder = folder;
        // The short-circuit skips loading the library when no folder could be made.
        loaded = !folder.empty() && library.load();
        frame = new CFrame(CRect(0, 0, 400, 300), nullptr);
        frame->open(nullptr, PlatformType::kHeadless);
        // The drag handler answers kDragCopied at once, so the timed cost is the exporter's work
        // up to the drag, mainly writing the MIDI file.
        HeadlessFrame::of(frame)->setDragHandler([](IDataPackage*) { return kDragCopied; });
        exporter = std::make_unique<CGuiMidiExporter>(frame, SettingsStore(folders), &library);
    }
    ~DragBench()
    {
        // The exporter holds the frame and the library, so it goes first. The frame is closed
        // next, and the library, declared before the exporter, is destroyed after it.
        exporter.reset();
        frame->close();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::string folder;
    GrooveLibrary library;
    bool loaded = false;
    CFrame* frame = nullptr;
    std::unique_ptr<CGuiMidiExporter> exporter;
};

void run(benchmark::State& state, DragBench& bench, const MidiExportRequest& request)
{
    for (auto _ : state) {
        // The result starts as an error, so a callback that has not run by the time dragOut
        // returns counts as a failed export.
        DragResult result = kDragError;
        bench.exporter->dragOut(nullptr, request, [&result](DragResult r) { result = r; });
        if (result != kDragCopied) {
            state.SkipWithError("the export failed");
            break;
        }
    }
}

void BM_DragLargestGroove(benchmark::State& state)
{
    DragBench bench;
    if (!bench.loaded) {
        state.SkipWithError("the groove resources are missing");
        return;
    }
    size_t bytes = 0;
    MidiExportRequest request;
    request.slot = largestGroove(bench.library, bytes);
    request.importSignature = true;
    state.counters["file bytes"] = static_cast<double>(bytes);
    run(state, bench, request);
}
BENCHMARK(BM_DragLargestGroove)->Unit(benchmark::kMicrosecond);

void BM_DragCompositionOf17Bars(benchmark::State& state)
{
    DragBench bench;
    if (!bench.loaded) {
        state.SkipWithError("the groove resources are missing");
        return;
    }
    size_t bytes = 0;
    const GrooveSlot largest = largestGroove(bench.library, bytes);
    auto block = makeCompositionBlock(bench.library, largest);
    if (!block) {
        state.SkipWithError("no block");
        return;
    }
    // All 17 copies are one bar long, so the composition spans 17 bars.
    block->bars = 1;
    MidiExportRequest request;
    request.kind = MidiExportRequest::kComposition;
    request.blocks.assign(17, *block);
    request.velocityOffset = 27;
    run(state, bench, request);
}
BENCHMARK(BM_DragCompositionOf17Bars)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bf
