// The figures of the README's "Performance" section, in one run:
//  - the groove library's first load in a process (registered first, so that it is);
//  - instrument cores at 48 kHz, and plug-in instances through the bundle as a DAW makes
//    them (create, 48 kHz set-up, activate): time and resident memory of the first and of a
//    further one;
//  - the kit load: the content file of the bundle read, decoded and converted to 48 kHz;
//  - a plug-in scan as a process of its own (load the module, create, set up, release): its
//    time and its peak memory;
//  - a whole `boomforge render` process on a dense two-minute MIDI file that plays all 17
//    kit pieces (the file is written by this program).
//
// BF_PERF_BUNDLE and BF_PERF_BOOMFORGE name another bundle and another boomforge tool (an
// earlier build, for comparison); by default those of this build tree are used. The kit load
// always measures this build's loader, on the content file of the bundle in use.
#include "bench/DenseMidi.h"
#include "content/KitContent.h"
#include "engine/Plug.h"
#include "grooves/GrooveLibrary.h"
#include "host/HostContext.h"
#include "host/Module.h"
#include "host/PluginInstance.h"

#include <algorithm>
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

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void BM_GrooveLibraryFirstLoad(benchmark::State& state)
{
    ::unsetenv(GrooveLibrary::kDeveloperFolderVariable);
    for (auto _ : state) {
        const double cpu = processCpuSeconds();
        const long faults = minorFaults();
        GrooveLibrary library;
        if (!library.load())
            state.SkipWithError("the groove resources are missing");
        state.counters["cpu_ms"] = 1000.0 * (processCpuSeconds() - cpu);
        state.counters["page_faults"] = static_cast<double>(minorFaults() - faults);
        state.counters["items"] = static_cast<double>(library.itemCount());
    }
}
BENCHMARK(BM_GrooveLibraryFirstLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

// The processes next: the peak memory of a child counts what this process held when it
// started it, which is little before the kits below are loaded.
double cpuMilliseconds(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Runs `argv`; the child's resource use in `usage`, its output in `output` (discarded when
// null). False when it could not be started or did not exit with status 0.
bool runProcess(std::vector<std::string> args, rusage& usage, std::string* output = nullptr)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeEnds[2] = {-1, -1};
    if (output != nullptr && ::pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output != nullptr) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t child = 0;
    const bool started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (output != nullptr) {
        ::close(pipeEnds[1]);
        char buffer[256];
        ssize_t n = 0;
        while (started && (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            output->append(buffer, static_cast<size_t>(n));
        ::close(pipeEnds[0]);
    }
    int status = 0;
    return started && ::wait4(child, &status, 0, &usage) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// A DAW's scan of the module, with the content file in place: the whole process, from start to
// exit, and its peak resident memory (which the scanner reports itself: a child's rusage
// would count this process's memory too once it has loaded kits).
void BM_PluginScanProcess(benchmark::State& state)
{
    const std::string scanner = BF_SCAN_PATH;
    double peak = 0.0;
    double cpu = 0.0;
    for (auto _ : state) {
        rusage usage{};
        std::string output;
        const auto start = Clock::now();
        if (!runProcess({scanner, bundle()}, usage, &output)) {
            state.SkipWithError("plugin_scan failed");
            break;
        }
        state.SetIterationTime(seconds(start));
        peak = std::max(peak, std::atof(output.c_str()) / 1024.0);
        cpu += cpuMilliseconds(usage);
    }
    state.counters["peak_MB"] = peak;
    state.counters["cpu_ms"] = cpu / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_PluginScanProcess)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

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
    if (!tool::writeSmfFile(midi, bench::denseMidiFile(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::vector<std::string> args = {tool,     "render", midi,    "-o",     wav, "--bundle",
                                           bundle(), "--rate", "48000", "--tail", "2", "--quiet"};
    double peak = 0.0;
    double cpu = 0.0;
    for (auto _ : state) {
        rusage usage{};
        const auto start = Clock::now();
        if (!runProcess(args, usage)) {
            state.SkipWithError("boomforge render failed");
            break;
        }
        state.SetIterationTime(seconds(start));
        peak = std::max(peak, static_cast<double>(usage.ru_maxrss) / 1024.0);
        cpu += cpuMilliseconds(usage);
    }
    state.counters["peak_MB"] = peak;
    state.counters["cpu_ms"] = cpu / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_RenderDenseFileProcess)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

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

}  // namespace
}  // namespace bf
