// The whole plug-in's realtime factor: a dense two-minute MIDI file rendered through the
// built bundle (loaded through host/, as a DAW does) with the real content file, at 48 kHz in
// blocks of 256 frames. Skipped when the content file has not been built (target
// bf_content_file).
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
constexpr int32_t kDivision = 480;
constexpr double kTempo = 140.0;
constexpr int32_t kBars = 70;  // two minutes at 140 bpm

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}

// Sixteenth hi-hats worked by the pedal (controller 4), kick and snare with ghost notes, tom
// fills every fourth bar, crashes choked by pressure, ride and china sections.
tool::SmfSong denseSong()
{
    std::vector<tool::SmfOut> events;
    const uint32_t sixteenth = kDivision / 4;
    auto hit = [&](uint32_t tick, uint8_t note, uint8_t velocity) {
        events.push_back({tick, 0x99, note, velocity});
        events.push_back({tick + sixteenth / 2, 0x89, note, 0});
    };
    for (int32_t bar = 0; bar < kBars; ++bar) {
        const uint32_t start = static_cast<uint32_t>(bar) * 16 * sixteenth;
        const bool fill = bar % 4 == 3;
        const bool rideSection = (bar / 8) % 2 == 1;
        for (uint32_t s = 0; s < 16; ++s) {
            const uint32_t t = start + s * sixteenth;
            const auto accent = static_cast<uint8_t>(s % 4 == 0 ? 110 : 70 + (s * 7) % 30);
            if (fill && s >= 8) {
                const uint8_t toms[4] = {48, 45, 41, 38};
                hit(t, toms[(s - 8) / 2], accent);
                continue;
            }
            if (rideSection) {
                hit(t, s % 4 == 2 ? 53 : 51, accent);
            } else {
                // The pedal opens and closes through the bar: closed, half open, open.
                events.push_back({t, 0xb9, 4, static_cast<uint8_t>((s * 37) % 128)});
                hit(t, s == 14 ? 46 : 42, accent);
            }
            if (s % 8 == 0 || s == 10 || (bar % 2 == 1 && s == 7))
                hit(t, 36, 115);
            if (s == 4 || s == 12)
                hit(t, 38, 120);
            else if (s % 2 == 1)
                hit(t, 38, 35);  // ghost notes
        }
        if (bar % 8 == 0) {
            hit(start, 49, 120);
            hit(start, 57, 100);
            events.push_back({start + 8 * sixteenth, 0xa9, 49, 127});
        }
        if (bar % 8 == 4) {
            hit(start, 52, 110);
            hit(start + 4 * sixteenth, 55, 100);
        }
        events.push_back({start + 15 * sixteenth, 0xb9, 4, 127});  // pedal chick
    }
    const std::vector<uint8_t> bytes = tool::writeSmf(kDivision, kTempo, "dense", events);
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
