// What a DAW's plug-in scanner does with the module, as a process of its own: load the bundle,
// create the instrument (component and controller), set it up for processing, release it and
// unload. perf_report times this process and reads its peak memory.
//
// Usage: plugin_scan BUNDLE. Prints the process's peak resident memory in kB; exit status 0
// when the instrument was created and set up.
#include "host/HostContext.h"
#include "host/Module.h"
#include "host/PluginInstance.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: plugin_scan BUNDLE\n");
        return 2;
    }
    std::string error;
    auto module = bf::host::Module::load(argv[1], error);
    if (!module) {
        std::fprintf(stderr, "plugin_scan: %s\n", error.c_str());
        return 1;
    }
    auto context = bf::host::HostContext::make("plugin_scan");
    auto instance = bf::host::PluginInstance::create(*module, *context, error);
    if (!instance) {
        std::fprintf(stderr, "plugin_scan: %s\n", error.c_str());
        return 1;
    }
    const bool setUp =
        instance->setupProcessing(48000.0, 512, Steinberg::Vst::kRealtime) == Steinberg::kResultOk;
    instance.reset();  // terminates the component and the controller
    module.reset();
    // The high-water mark of this process's own memory.
    long peakKb = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "VmHWM: %ld kB", &peakKb) == 1)
                break;
        }
        std::fclose(status);
    }
    std::printf("%ld\n", peakKb);
    return setUp ? 0 : 1;
}
