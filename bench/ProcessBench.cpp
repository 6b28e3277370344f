// Cost of one process call of the loaded bundle, as a host sees it.
#include "host/HostContext.h"
#include "host/Module.h"
#include "host/PluginInstance.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Owns everything one benchmark needs to call the plug-in's process: the loaded module, a host
// context, an instance that is set up, active and processing, and a process block. If the module
// or the instance cannot be made, the constructor stops early and `block` stays null, which is the
// only thing callers test.
struct Running
{
    std::unique_ptr<bf::host::Module> module;
    IPtr<bf::host::HostContext> context;
    std::unique_ptr<bf::host::PluginInstance> instance;
    std::unique_ptr<bf::host::ProcessBlock> block;

    // `maxBlock` is both the largest block passed to the set-up and the capacity of the process
    // block, so callers must never process more frames than this.
    explicit Running(int32 maxBlock)
    {
        std::string error;
        module = bf::host::Module::load(BF_BUNDLE_PATH, error);
        if (!module)
            return;
        context = bf::host::HostContext::make();
        instance = bf::host::PluginInstance::create(*module, *context, error);
        if (!instance)
            return;
        instance->setBusArrangements(8);
        instance->setupProcessing(48000.0, maxBlock);
        instance->setActive(true);
        instance->setProcessing(true);
        // The process block is made only after processing is switched on. It gets 8 output buses
        // and a context that is playing, with a valid tempo of 120 bpm at 48 kHz.
        block = instance->makeProcessBlock({.maxBlock = maxBlock});
        block->outputs().offer(8);
        ProcessContext ctx{};
        ctx.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
        ctx.tempo = 120.0;
        ctx.sampleRate = 48000.0;
        block->setContext(ctx);
    }
    // Releases the block first, then the instance, then the module, so each is gone before the
    // object that made it.
    ~Running()
    {
        block.reset();
        instance.reset();
        module.reset();
    }
};

// Frames per call come from the argument (64, 256 or 1024). The items counted are frames, so the
// reported rate is frames per second.
void BM_ProcessEmptyBlock(benchmark::State& state)
{
    const auto frames = static_cast<int32>(state.range(0));
    Running r(frames);
    if (!r.block) {
        state.SkipWithError("plug-in did not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(r.block->process(frames));
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_ProcessEmptyBlock)->Arg(64)->Arg(256)->Arg(1024);

// Each call carries 16 note-ons at offsets 0, 16, ... 240 on notes 36 to 47, then 36 to 39 again
// (`i % 12`), at velocity 0.7. It also carries one controller message at offset 5 and a change to
// each parameter ID from 0 to 12.
void BM_ProcessBlockWithEventsAndChanges(benchmark::State& state)
{
    constexpr int32 kFrames = 256;
    Running r(kFrames);
    if (!r.block) {
        state.SkipWithError("plug-in did not load");
        return;
    }
    // A MIDI control change on channel 1: controller 4, value 90.
    const uint8_t cc[3] = {0xB0, 4, 90};
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i)
            r.block->inputEvents().addNoteOn(i * 16, 0, static_cast<int16>(36 + i % 12), 0.7f);
        r.block->inputEvents().addDataEvent(5, cc, 3);
        for (ParamID id = 0; id < 13; ++id)
            r.block->inputChanges().addChange(id, 0, 0.6);
        benchmark::DoNotOptimize(r.block->process(kFrames));
    }
}
BENCHMARK(BM_ProcessBlockWithEventsAndChanges);

}  // namespace
