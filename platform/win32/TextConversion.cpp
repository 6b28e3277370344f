#include "platform/win32/TextConversion.h"

#include <climits>
#include <windows.h>

namespace bf::platform::win32 {

std::wstring widen(std::string_view utf8)
{
    // Lengths are passed explicitly, so the output has no terminator of its own; text too long for
    // an int gives an empty result.
    if (utf8.empty() || utf8.size() > static_cast<size_t>(INT_MAX))
        return {};
    const int length = static_cast<int>(utf8.size());
    // A null buffer makes the call return the needed length without converting.
    const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (needed <= 0)
        return {};
    std::wstring result(static_cast<size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, result.data(), needed);
    return result;
}

std::string narrow(std::wstring_view utf16)
{
    if (utf16.empty() || utf16.size() > static_cast<size_t>(INT_MAX))
        return {};
    const int length = static_cast<int>(utf16.size());
    const int needed =
        ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return {};
    std::string result(static_cast<size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, result.data(), needed, nullptr,
                          nullptr);
    return result;
}

std::wstring widenPath(std::string_view utf8)
{
    std::wstring wide = widen(utf8);
    // Folders have 12 characters less: room for an 8.3 file name inside them.
    if (wide.size() < MAX_PATH - 12 || wide.rfind(L"\\\\?\\", 0) == 0 ||
        wide.find(L'\0') != std::wstring::npos)
        return wide;
    // A relative path is resolved to a full one, since the prefixed form is used as written and
    // may not be relative.
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return wide;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    // A length at or above needed means the full path grew between the two calls, so the
    // unprefixed path is kept.
    if (length == 0 || length >= needed)
        return wide;
    full.resize(length);
    // \\server\share\a becomes \\?\UNC\server\share\a.
    if (full.rfind(L"\\\\", 0) == 0)  // \\server\share\...
        return L"\\\\?\\UNC\\" + full.substr(2);
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        return L"\\\\?\\" + full;
    // Full paths of other forms are returned without a prefix.
    return wide;
}

std::wstring withoutLongPathPrefix(std::wstring_view path)
{
    // \\?\UNC\server\share becomes \\server\share.
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return L"\\\\" + std::wstring(path.substr(8));
    // Only the drive form is stripped, with the colon at index 5: \\?\C:\x becomes C:\x.
    if (path.rfind(L"\\\\?\\", 0) == 0 && path.size() >= 6 && path[5] == L':')
        return std::wstring(path.substr(4));
    return std::wstring(path);
}

}  // namespace bf::platform::win32
