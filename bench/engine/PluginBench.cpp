// The whole plug-in's realtime factor: a dense two-minute MIDI file rendered through the
// built bundle (loaded through host/, as a DAW does) with the real content file, at 48 kHz in
// blocks of 256 frames. Skipped when the content file has not been built (target
// bf_content_file).
#include "bench/DenseMidi.h"
#include "tools/boomforge/Renderer.h"
#include "tools/boomforge/Smf.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace bf {
namespace {

constexpr const char* kBundle = BF_BUNDLE_PATH;

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}

// The shared dense file (all 17 pieces), read back as the renderer reads it.
tool::SmfSong denseSong()
{
    const std::vector<uint8_t> bytes = bench::denseMidiFile();
    tool::SmfSong song;
    std::string error;
    tool::readSmf(bytes.data(), bytes.size(), 0.0, song, error);
    return song;
}

void BM_PluginRealtimeFactor(benchmark::State& state)
{
    const std::string content =
        std::string(kBundle) + "/Contents/x86_64-linux/Boomforge-Content.bfg";
    if (!std::filesystem::exists(content)) {
        state.SkipWithError("no content file in the bundle (build the target bf_content_file)");
        return;
    }
    const tool::SmfSong song = denseSong();
    tool::RenderSettings settings;
    settings.sampleRate = 48000.0;
    settings.block = 256;
    settings.tail = 0.0;
    double audioSeconds = 0.0;
    double renderSeconds = 0.0;
    double renderCpuSeconds = 0.0;
    for (auto _ : state) {
        // Only the rendering is timed; loading the kit is set-up.
        tool::Renderer renderer;
        std::string error;
        if (!renderer.open(kBundle, settings, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        int64_t frames = 0;
        const double cpuBegin = threadCpuSeconds();
        const auto begin = std::chrono::steady_clock::now();
        renderer.render(
            song,
            [&](const float* left, const float*, int32_t n) {
                benchmark::DoNotOptimize(left[0]);
                frames += n;
                return true;
            },
            nullptr, error);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(elapsed.count());
        renderSeconds += elapsed.count();
        renderCpuSeconds += threadCpuSeconds() - cpuBegin;
        audioSeconds += static_cast<double>(frames) / settings.sampleRate;
    }
    state.counters["notes"] = static_cast<double>(song.events.size());
    // Seconds of audio per second of wall-clock time spent rendering.
    state.counters["realtime_factor"] = renderSeconds > 0.0 ? audioSeconds / renderSeconds : 0.0;
    // The same against the rendering thread's CPU time, which a busy machine does not distort.
    state.counters["cpu_realtime_factor"] =
        renderCpuSeconds > 0.0 ? audioSeconds / renderCpuSeconds : 0.0;
}
BENCHMARK(BM_PluginRealtimeFactor)->Unit(benchmark::kSecond)->Iterations(3)->UseManualTime();

}  // namespace
}  // namespace bf
