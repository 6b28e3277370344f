// A module loaded by the tests with dlopen(RTLD_LOCAL), as a host loads the plug-in: it answers
// with its own module path and its own resource table.
#include "platform/ModulePath.h"
#include "platform/ResourceLoader.h"

#include <cstddef>
#include <cstring>

#if defined(_WIN32)
#define BF_PROBE_EXPORT extern "C" __declspec(dllexport)
#else
#define BF_PROBE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Copies the module path into out (zero-terminated); returns its length, 0 on failure.
BF_PROBE_EXPORT size_t bf_probe_module_path(char* out, size_t capacity)
{
    const std::string path = bf::platform::modulePath();
    if (path.empty() || path.size() >= capacity)
        return 0;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return path.size();
}

// The size of the resource as this module's loader sees it; -1 when not found.
BF_PROBE_EXPORT long long bf_probe_resource_size(const char* name, int raw)
{
    const bf::platform::ResourceData data = bf::platform::loadResource(name, 0, raw != 0);
    return data.found ? static_cast<long long>(data.size) : -1;
}
