/*
 * Loads, queries and unloads DLLs with LoadLibraryExW, GetProcAddress and FreeLibrary. The HMODULE
 * travels as a void pointer, and a failed load fills error with the code and the system's message
 * text.
 */
#include "platform/SharedLibrary.h"
#include "platform/win32/TextConversion.h"

#include <new>
#include <windows.h>

namespace bf::platform {
namespace {

// Starts with "error N" and appends ": " plus the system message with trailing CR and LF removed,
// so for code N the result is "error N: <message>".
std::string systemErrorText(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result = "error " + std::to_string(code);
    if (n > 0 && text != nullptr) {
        std::wstring_view message(text, n);
        while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n'))
            message.remove_suffix(1);
        result += ": " + win32::narrow(message);
    }
    // FormatMessageW allocated the buffer, so LocalFree releases it.
    if (text != nullptr)
        ::LocalFree(text);
    return result;
}

}  // namespace

void* openSharedLibrary(const std::string& path, std::string& error) noexcept
{
    try {
        const std::wstring wide = win32::widenPath(path);
        if (wide.empty()) {
            error = "invalid library path";
            return nullptr;
        }
        // The library's own folder is searched for its dependencies, as hosts do.
        HMODULE library = ::LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (library == nullptr)
            error = systemErrorText(::GetLastError());
        return reinterpret_cast<void*>(library);
    } catch (const std::bad_alloc&) {
        // If memory runs out, error keeps whatever it held before.
        return nullptr;
    }
}

void* sharedLibrarySymbol(void* library, const char* name) noexcept
{
    if (library == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeSharedLibrary(void* library) noexcept
{
    if (library != nullptr)
        ::FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace bf::platform
