#include "platform/ModulePath.h"
#include "platform/win32/TextConversion.h"

#include <new>
#include <windows.h>

namespace bf::platform {
namespace {

// An object with internal linkage: its address lies inside whichever binary this file was
// linked into, which is the binary we want the path of.
const char kAnchor = 0;

std::string loadedModulePath()
{
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&kAnchor), &module))
        return {};
    // Long paths (beyond MAX_PATH) are truncated silently: grow the buffer until it fits.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD n = ::GetModuleFileNameW(module, buffer.data(), size);
        if (n == 0)
            return {};
        if (n < size) {
            buffer.resize(n);
            // A module loaded through a long-path name reports it so; the file calls add the
            // prefix again where it is needed.
            return win32::narrow(win32::withoutLongPathPrefix(buffer));
        }
        if (buffer.size() >= 32768)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string modulePath() noexcept
{
    try {
        return loadedModulePath();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::string moduleFolder() noexcept
{
    try {
        std::string path = loadedModulePath();
        const size_t slash = path.find_last_of("\\/");
        if (slash == std::string::npos)
            return {};
        path.resize(slash + 1);
        return path;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace bf::platform
