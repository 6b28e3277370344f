/*
 * Supplies the Windows user folders and environment values as UTF-8 strings; each function catches
 * allocation failure and returns an empty string instead. The folders are returned ending in a
 * backslash, so callers can append a file name directly.
 */
#include "platform/UserFolders.h"
#include "platform/win32/TextConversion.h"

#include <new>
#include <shlobj.h>
#include <windows.h>

namespace bf::platform {

std::string documentsFolder() noexcept
{
    try {
        wchar_t buffer[MAX_PATH] = {};
        // A failed lookup yields an empty string, which callers take to mean there is no documents
        // folder.
        if (FAILED(
                ::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, buffer)))
            return {};
        std::string folder = win32::narrow(buffer);
        if (!folder.empty() && folder.back() != '\\')
            folder += '\\';
        return folder;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::string developerFolder() noexcept
{
    try {
        // $BFORG_DEV_DIR moves the folder elsewhere, as on Linux (tests and development
        // machines); without it the folder is the fixed one.
        std::wstring buffer(32768, L'\0');
        // The buffer holds 32768 wide characters, the largest environment value Windows allows. A
        // larger value is reported as n >= size, and an unset or empty variable as 0; in both
        // cases the fixed folder is used.
        const DWORD n = ::GetEnvironmentVariableW(L"BFORG_DEV_DIR", buffer.data(),
                                                  static_cast<DWORD>(buffer.size()));
        if (n > 0 && n < buffer.size()) {
            std::string folder = win32::narrow(std::wstring_view(buffer.data(), n));
            if (folder.back() != '\\' && folder.back() != '/')
                folder += '\\';
            return folder;
        }
        return "C:\\BFORG\\";
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::string environmentVariable(const char* name) noexcept
{
    try {
        const std::wstring wideName(name, name + std::char_traits<char>::length(name));
        std::wstring buffer(32768, L'\0');
        const DWORD n = ::GetEnvironmentVariableW(wideName.c_str(), buffer.data(),
                                                  static_cast<DWORD>(buffer.size()));
        if (n == 0 || n >= buffer.size())
            return {};
        return win32::narrow(std::wstring_view(buffer.data(), n));
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace bf::platform
