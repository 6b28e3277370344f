// The groove finder over the shipped library: building its index (once per editor) and one
// search for four bars played loosely, as after the user has played into the find mode.
#include "grooves/GrooveFinder.h"
#include "grooves/GrooveLibrary.h"
#include "tests/support/PlayedGroove.h"

#include <benchmark/benchmark.h>
#include <random>

namespace bf {
namespace {

const GrooveLibrary& library()
{
    static GrooveLibrary* shared = [] {
        auto* l = new GrooveLibrary;
        l->load();
        return l;
    }();
    return *shared;
}

void BM_BuildIndex(benchmark::State& state)
{
    for (auto _ : state) {
        GrooveFinder finder;
        if (!finder.build(library()))
            state.SkipWithError("the groove resources are missing");
        benchmark::DoNotOptimize(finder.grooveCount());
    }
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

// Four bars of a 16th-note groove from beat 3, timing +-15 ms, a note in ten dropped, three
// extra notes; the tempo estimated (argument 0) or the host's (argument 1).
void BM_Search(benchmark::State& state)
{
    GrooveFinder finder;
    if (!finder.build(library()) || library().superStyles().empty()) {
        state.SkipWithError("the groove resources are missing");
        return;
    }
    const GrooveItem& groove = library().superStyles()[0].styles[3].grooves[4];
    std::mt19937 random(7);
    test::Playing how;
    how.tempo = 110.0;
    how.startBeat = 2.0;
    how.timingSpread = 0.015;
    how.velocitySpread = 20;
    how.dropShare = 0.1;
    how.extraNotes = 3;
    const auto notes = test::playGroove(library(), groove, how, random);
    const double tempo = state.range(0) != 0 ? how.tempo : 0.0;
    const KitNotes kitNotes = identityKitNotes();
    for (auto _ : state) {
        FinderResult result;
        finder.search(notes, kitNotes, tempo, 20, result);
        benchmark::DoNotOptimize(result.grooves.data());
    }
    state.counters["notes"] = static_cast<double>(notes.size());
}
BENCHMARK(BM_Search)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bf
