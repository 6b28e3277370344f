// The figures of the README's "Performance" section, in one run:
//  - the groove library's first load in a process (registered first, so that it is);
//  - instrument cores at 48 kHz, and plug-in instances through the bundle as a DAW makes
//    them (create, 48 kHz set-up, activate): time and resident memory of the first and of a
//    further one;
//  - the kit load: the content file of the bundle read, decoded and converted to 48 kHz;
//  - a whole `boomforge render` process on a dense two-minute MIDI file that plays all 17
//    kit pieces (the file is written by this program).
//
// BF_PERF_BUNDLE and BF_PERF_BOOMFORGE name another bundle and another boomforge tool (an
// earlier build, for comparison); by default those of this build tree are used. The kit load
// always measures this build's loader, on the content file of the bundle in use.
#include "content/KitContent.h"
#include "engine/Plug.h"
#include "grooves/GrooveLibrary.h"
#include "host/HostContext.h"
#include "host/Module.h"
#include "host/PluginInstance.h"
#include "tools/boomforge/Smf.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bf {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string setting(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? value : fallback;
}

std::string bundle()
{
    return setting("BF_PERF_BUNDLE", BF_BUNDLE_PATH);
}

std::string contentFile()
{
    return bundle() + "/Contents/x86_64-linux/Boomforge-Content.bfg";
}

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}

double residentMegabytes()
{
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

void BM_GrooveLibraryFirstLoad(benchmark::State& state)
{
    ::unsetenv(GrooveLibrary::kDeveloperFolderVariable);
    for (auto _ : state) {
        const double cpu = processCpuSeconds();
        GrooveLibrary library;
        if (!library.load())
            state.SkipWithError("the groove resources are missing");
        state.counters["cpu_ms"] = 1000.0 * (processCpuSeconds() - cpu);
        state.counters["items"] = static_cast<double>(library.itemCount());
    }
}
BENCHMARK(BM_GrooveLibraryFirstLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

// The instrument's core (what the processor derives from) made ready at 48 kHz: its kit load,
// its groove library, its players. The first core builds the sample store, a further one
// shares it.
void BM_CoreInstances(benchmark::State& state)
{
    if (!fs::exists(contentFile())) {
        state.SkipWithError("no content file in the bundle (build the target bf_content_file)");
        return;
    }
    const std::string content = contentFile();
    const auto makeCore = [&content] {
        auto core = std::make_unique<CPlug>();
        core->setKitSource(content.c_str());
        core->setSampleRate(48000.0);
        core->setMaxBlockSize(256);
        core->resume();
        return core;
    };
    for (auto _ : state) {
        const double before = residentMegabytes();
        auto start = Clock::now();
        auto first = makeCore();
        const double firstSeconds = seconds(start);
        const double afterFirst = residentMegabytes();
        start = Clock::now();
        auto further = makeCore();
        const double furtherSeconds = seconds(start);
        const double afterFurther = residentMegabytes();
        if (first->kitPieceCount() == 0 || further->kitPieceCount() == 0) {
            state.SkipWithError("the core found no kit");
            return;
        }
        state.counters["first_ms"] = 1000.0 * firstSeconds;
        state.counters["first_MB"] = afterFirst - before;
        state.counters["further_ms"] = 1000.0 * furtherSeconds;
        state.counters["further_MB"] = afterFurther - afterFirst;
    }
}
BENCHMARK(BM_CoreInstances)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// An instance as a DAW makes one ready to play.
std::unique_ptr<host::PluginInstance> makeInstance(host::Module& module, host::HostContext& context)
{
    std::string error;
    auto instance = host::PluginInstance::create(module, context, error);
    if (!instance)
        return nullptr;
    instance->setBusArrangements(8);
    instance->activateDefaultBuses();
    instance->setupProcessing(48000.0, 256, Steinberg::Vst::kRealtime);
    instance->setActive(true);
    instance->setProcessing(true);
    return instance;
}

void BM_PluginInstances(benchmark::State& state)
{
    std::string error;
    auto module = host::Module::load(bundle(), error);
    if (!module) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto context = host::HostContext::make("perf_report");
    for (auto _ : state) {
        const double before = residentMegabytes();
        auto start = Clock::now();
        auto first = makeInstance(*module, *context);
        const double firstSeconds = seconds(start);
        const double afterFirst = residentMegabytes();
        start = Clock::now();
        auto further = makeInstance(*module, *context);
        const double furtherSeconds = seconds(start);
        const double afterFurther = residentMegabytes();
        if (!first || !further) {
            state.SkipWithError("the bundle made no instance");
            return;
        }
        state.counters["first_ms"] = 1000.0 * firstSeconds;
        state.counters["first_MB"] = afterFirst - before;
        state.counters["further_ms"] = 1000.0 * furtherSeconds;
        state.counters["further_MB"] = afterFurther - afterFirst;
        for (auto* instance : {first.get(), further.get()}) {
            instance->setProcessing(false);
            instance->setActive(false);
        }
        further.reset();
        first.reset();
    }
}
BENCHMARK(BM_PluginInstances)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KitLoad48k(benchmark::State& state)
{
    if (!fs::exists(contentFile())) {
        state.SkipWithError("no content file in the bundle (build the target bf_content_file)");
        return;
    }
    double cpu = 0.0;
    double megabytes = 0.0;
    for (auto _ : state) {
        const double begin = processCpuSeconds();
        KitContent kit;
        benchmark::DoNotOptimize(kit.loadContentFile(contentFile(), 48000.0));
        cpu += processCpuSeconds() - begin;
        megabytes = kit.sampleStore() != nullptr
                        ? static_cast<double>(kit.sampleStore()->sampleBytes()) / (1024.0 * 1024.0)
                        : 0.0;
    }
    state.counters["cpu_ms"] = 1000.0 * cpu / static_cast<double>(state.iterations());
    state.counters["kit_MB"] = megabytes;
    state.counters["file_MB"] =
        static_cast<double>(fs::file_size(contentFile())) / (1024.0 * 1024.0);
}
BENCHMARK(BM_KitLoad48k)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// 70 bars at 140 bpm: sixteenth hi-hats worked by the pedal controller with half-open and
// open hits and pedal chicks, kick and snare with ghost notes and side-sticks, tom fills every
// fourth bar, ride and bell sections, crashes (one choked by pressure, one by the choked
// piece), china and splash.
std::vector<uint8_t> denseFile()
{
    constexpr uint32_t kDivision = 480;
    constexpr uint32_t kSixteenth = kDivision / 4;
    std::vector<tool::SmfOut> events;
    const auto hit = [&events](uint32_t tick, uint8_t note, uint8_t velocity) {
        events.push_back({tick, 0x99, note, velocity});
        events.push_back({tick + kSixteenth / 2, 0x89, note, 0});
    };
    for (uint32_t bar = 0; bar < 70; ++bar) {
        const uint32_t start = bar * 16 * kSixteenth;
        const bool fill = bar % 4 == 3;
        const bool rideSection = (bar / 8) % 2 == 1;
        for (uint32_t s = 0; s < 16; ++s) {
            const uint32_t t = start + s * kSixteenth;
            const auto accent = static_cast<uint8_t>(s % 4 == 0 ? 110 : 70 + (s * 7) % 30);
            if (fill && s >= 8) {
                const uint8_t toms[4] = {48, 45, 41, 38};
                hit(t, toms[(s - 8) / 2], accent);
                continue;
            }
            if (rideSection) {
                hit(t, s % 4 == 2 ? 53 : 51, accent);
            } else {
                events.push_back({t, 0xb9, 4, static_cast<uint8_t>((s * 37) % 128)});
                hit(t, s == 14 ? 46 : (s == 6 ? 44 : 42), accent);
            }
            if (s % 8 == 0 || s == 10 || (bar % 2 == 1 && s == 7))
                hit(t, 36, 115);
            if (s == 4 || s == 12)
                hit(t, bar % 8 == 5 ? 37 : 38, 120);
            else if (s % 2 == 1)
                hit(t, 38, 35);
        }
        if (bar % 8 == 0) {
            hit(start, 49, 120);
            hit(start, 57, 100);
            events.push_back({start + 8 * kSixteenth, 0xa9, 49, 127});
        }
        if (bar % 8 == 4) {
            hit(start, 52, 110);
            hit(start + 4 * kSixteenth, 55, 100);
            hit(start + 12 * kSixteenth, 58, 105);
        }
        hit(start + 15 * kSixteenth, 65, 90);
    }
    return tool::writeSmf(static_cast<int32_t>(kDivision), 140.0, "dense", events);
}

void BM_RenderDenseFileProcess(benchmark::State& state)
{
    const std::string tool = setting("BF_PERF_BOOMFORGE", BF_BOOMFORGE_PATH);
    if (!fs::exists(contentFile()) || !fs::exists(tool)) {
        state.SkipWithError("no content file in the bundle, or no boomforge tool");
        return;
    }
    const fs::path folder = fs::temp_directory_path() / ("bf_perf_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string midi = (folder / "dense.mid").string();
    const std::string wav = (folder / "dense.wav").string();
    std::string error;
    if (!tool::writeSmfFile(midi, denseFile(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string b = bundle();
    std::vector<std::string> args = {tool, "render", midi,    "-o",     wav, "--bundle",
                                     b,    "--rate", "48000", "--tail", "2", "--quiet"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        const auto start = Clock::now();
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0 ||
            ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("boomforge render failed");
            break;
        }
        state.SetIterationTime(seconds(start));
    }
    posix_spawn_file_actions_destroy(&actions);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_RenderDenseFileProcess)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
}  // namespace bf
