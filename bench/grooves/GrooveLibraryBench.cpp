// Loading the groove library as each plug-in instance does at construction (the core and the
// editor each load one), and resolving a groove as the player does when the user selects one.
#include "grooves/GrooveLibrary.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace bf {
namespace {

void load(benchmark::State& state)
{
    GrooveLibrary library;
    if (!library.load())
        state.SkipWithError("the groove resources are missing");
    benchmark::DoNotOptimize(library.itemCount());
}

// The very first load of the process, as when a host loads the plug-in: nothing of the
// process's memory has been used before, so every page the library writes is new to it.
// Registered first, run once.
void BM_LoadInFreshProcess(benchmark::State& state)
{
    ::unsetenv(GrooveLibrary::kDeveloperFolderVariable);
    for (auto _ : state)
        load(state);
}
BENCHMARK(BM_LoadInFreshProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first library of the process: reads the resources and parses every item (in a process
// whose allocator has memory to reuse).
void BM_LoadFirstLibrary(benchmark::State& state)
{
    ::unsetenv(GrooveLibrary::kDeveloperFolderVariable);
    for (auto _ : state)
        load(state);
}
BENCHMARK(BM_LoadFirstLibrary)->Unit(benchmark::kMillisecond);

// Any further library while another one lives (the editor beside the core, more instances):
// shares the parsed library and sets up its own lists.
void BM_LoadFurtherLibrary(benchmark::State& state)
{
    ::unsetenv(GrooveLibrary::kDeveloperFolderVariable);
    GrooveLibrary first;
    first.load();
    for (auto _ : state)
        load(state);
}
BENCHMARK(BM_LoadFurtherLibrary)->Unit(benchmark::kMillisecond);

// Two bars of an 8-bar groove with a velocity offset: a copy into the working list.
void BM_ResolveCutGroove(benchmark::State& state)
{
    ::unsetenv(GrooveLibrary::kDeveloperFolderVariable);
    GrooveLibrary library;
    library.load();
    GrooveSlot slot;
    slot.kind = GrooveSlot::kGroove;
    slot.countQuery = false;
    slot.style = 1;
    slot.groove = 4;
    slot.bars = 2;
    slot.velocityOffset = 10;
    for (auto _ : state) {
        benchmark::DoNotOptimize(library.resolve(slot));
        benchmark::DoNotOptimize(slot.resolved);
    }
}
BENCHMARK(BM_ResolveCutGroove);

}  // namespace
}  // namespace bf
