// Kits: today's single-kit load (a core's first load at 48 kHz, on the calling thread), the
// switch to another kit while the core plays (from the choice until the audio thread has
// swapped the new kit in: worker load plus the blocks it waits for), and the memory each kit
// takes once loaded. Reads the kits of the built bundle (content file and Kits folder); with
// none there, the benchmarks are skipped.
#include "content/KitLibrary.h"
#include "engine/Plug.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace bf {
namespace {

const std::string& moduleFolder()
{
    static const std::string folder = std::string(BF_BUNDLE_PATH) + "/Contents/x86_64-linux/";
    return folder;
}

ContentSources bundleSources()
{
    ContentSources sources;
    sources.moduleFolder = moduleFolder();
    return sources;
}

const std::vector<KitInfo>& bundleKits()
{
    static const std::vector<KitInfo> kits = listKits(moduleFolder());
    return kits;
}

// A core that says nothing and counts the kits swapped in.
class QuietPlug : public CPlug
{
public:
    void kitSwapped(const PreparedKit&, bool adopted) override { swaps += adopted ? 1 : 0; }
    int swaps = 0;
};

void BM_SingleKitLoad48k(benchmark::State& state)
{
    if (bundleKits().empty()) {
        state.SkipWithError("the bundle has no kit (build bf_content_file bf_kit_files)");
        return;
    }
    const KitInfo& kit = bundleKits()[static_cast<size_t>(state.range(0))];
    double megabytes = 0.0;
    for (auto _ : state) {
        QuietPlug plug;
        plug.setKitSources(bundleSources());
        plug.chooseKit(kit.isDefault ? "" : kit.name);
        plug.setSampleRate(48000.0);
        megabytes = 0.0;
        for (int32_t i = 0; i < plug.synth().pieceCount(); ++i)
            benchmark::DoNotOptimize(plug.synth().player(i));
        benchmark::DoNotOptimize(plug.kitPieceCount());
        state.PauseTiming();
        KitContent content;
        if (content.loadContentFile(kit.path, 48000.0) > 0 && content.sampleStore() != nullptr)
            megabytes = static_cast<double>(content.sampleStore()->sampleBytes()) / (1 << 20);
        state.ResumeTiming();
    }
    state.counters["kitMB"] = megabytes;
    state.SetLabel(kit.isDefault ? "default kit" : kit.name);
}
BENCHMARK(BM_SingleKitLoad48k)
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// Switches between the default kit and the kit of the argument while 64-frame blocks run on
// this thread (the audio thread's part: taking the kit, fading, handing the old one back).
void BM_KitSwitchWhilePlaying(benchmark::State& state)
{
    if (bundleKits().size() < 2) {
        state.SkipWithError("the bundle has no further kit (build bf_kit_files)");
        return;
    }
    const KitInfo& other = bundleKits()[static_cast<size_t>(state.range(0))];
    QuietPlug plug;
    plug.setKitSources(bundleSources());
    plug.setSampleRate(48000.0);
    std::vector<std::vector<float>> storage(16, std::vector<float>(64));
    std::vector<float*> outputs;
    for (auto& channel : storage)
        outputs.push_back(channel.data());
    bool toOther = true;
    int64_t blocks = 0;
    for (auto _ : state) {
        const int before = plug.swaps;
        plug.chooseKit(toOther ? other.name : "");
        while (plug.swaps == before) {
            plug.serviceKitLoads();
            plug.processReplacing(nullptr, outputs.data(), 64);
            ++blocks;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        toOther = !toOther;
    }
    plug.serviceKitLoads();
    state.counters["blocksWaited"] =
        static_cast<double>(blocks) / static_cast<double>(state.iterations());
    state.SetLabel("default kit <-> " + other.name);
}
BENCHMARK(BM_KitSwitchWhilePlaying)
    ->DenseRange(1, 5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->UseRealTime();

}  // namespace
}  // namespace bf
