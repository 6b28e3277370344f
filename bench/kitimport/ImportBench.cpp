// The time an import takes, its two steps apart: reading the kit (drumkit.xml and every
// recording's header) and writing the content file (decoding, resampling, shaping, writing),
// for three kits of Debian's hydrogen-drumkits: small FLAC, WAV and the largest stereo kit.
// Counters: the content file's size and the sounds in it.
#include "kitimport/KitImport.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const kKits[] = {"Millo_MultiLayered2", "The Black Pearl 1.0", "ForzeeStereo"};

std::string kitPath(int64_t index)
{
    return std::string("/usr/share/hydrogen/data/drumkits/") + kKits[index];
}

void BM_PrepareImport(benchmark::State& state)
{
    const std::string kit = kitPath(state.range(0));
    state.SetLabel(kKits[state.range(0)]);
    for (auto _ : state) {
        bf::kitimport::ImportPlan plan;
        std::string error;
        if (!bf::kitimport::prepareImport(kit, plan, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(plan.choice.data());
    }
}

void BM_RunImport(benchmark::State& state)
{
    const std::string kit = kitPath(state.range(0));
    state.SetLabel(kKits[state.range(0)]);
    bf::kitimport::ImportPlan plan;
    std::string error;
    if (!bf::kitimport::prepareImport(kit, plan, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const fs::path out =
        fs::temp_directory_path() / ("kitimport-bench-" + std::to_string(getpid()));
    bf::kitimport::ImportOptions options;
    options.kitFolder = out.string();
    options.threads = static_cast<unsigned>(state.range(1));
    bf::kitimport::ImportResult result;
    for (auto _ : state) {
        if (!bf::kitimport::runImport(plan, options, result, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.PauseTiming();
        fs::remove(result.path);
        state.ResumeTiming();
    }
    fs::remove_all(out);
    state.counters["file_MB"] = static_cast<double>(result.report.fileBytes) / 1e6;
    state.counters["sounds"] = static_cast<double>(result.report.sounds);
}

BENCHMARK(BM_PrepareImport)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunImport)
    ->ArgsProduct({{0, 1, 2}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
