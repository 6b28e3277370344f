#include "platform/EmbeddedResources.h"

#include <cstring>
#include <windows.h>

namespace bf::platform {
namespace {

// An object with internal linkage: its address lies inside whichever binary this file was
// linked into, whose resource section holds the resources.
const char kAnchor = 0;

HMODULE ownModule() noexcept
{
    HMODULE module = nullptr;
    ::GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&kAnchor), &module);
    return module;
}

// A zero-terminated copy of `text`; false when it does not fit or holds a zero byte. A
// leading '#' would ask for a numbered resource, which the build never makes.
bool terminated(std::string_view text, char* out, size_t size) noexcept
{
    if (text.empty() || text.size() >= size || text.front() == '#' ||
        text.find('\0') != std::string_view::npos)
        return false;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return true;
}

}  // namespace

std::optional<std::span<const uint8_t>> findEmbeddedResource(std::string_view name,
                                                             std::string_view type) noexcept
{
    char nameZ[256];
    char typeZ[16];
    if (!terminated(name, nameZ, sizeof nameZ) || !terminated(type, typeZ, sizeof typeZ))
        return std::nullopt;
    HMODULE module = ownModule();
    if (module == nullptr)
        return std::nullopt;
    HRSRC info = ::FindResourceA(module, nameZ, typeZ);
    if (info == nullptr)
        return std::nullopt;
    HGLOBAL loaded = ::LoadResource(module, info);
    if (loaded == nullptr)
        return std::nullopt;
    const void* bytes = ::LockResource(loaded);
    const DWORD size = ::SizeofResource(module, info);
    if (bytes == nullptr && size != 0)
        return std::nullopt;
    // Resources stay mapped for as long as the module is loaded; nothing is released.
    return std::span<const uint8_t>(static_cast<const uint8_t*>(bytes), size);
}

}  // namespace bf::platform
