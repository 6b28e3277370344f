/*
 * Loads, queries and unloads shared libraries through dlopen, dlsym and dlclose, with the handle
 * passed around as a void pointer that may be null.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>
#include <new>

namespace bf::platform {

void* openSharedLibrary(const std::string& path, std::string& error) noexcept
{
    ::dlerror();
    // dlerror was cleared just before, so the text read on failure belongs to this call.
    void* library = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        // Copying the text may throw bad_alloc; it is swallowed and error keeps its old value.
        try {
            const char* text = ::dlerror();
            error = text != nullptr ? text : "unknown dlopen error";
        } catch (const std::bad_alloc&) {
        }
    }
    return library;
}

void* sharedLibrarySymbol(void* library, const char* name) noexcept
{
    return library != nullptr ? ::dlsym(library, name) : nullptr;
}

void closeSharedLibrary(void* library) noexcept
{
    if (library != nullptr)
        ::dlclose(library);
}

}  // namespace bf::platform
