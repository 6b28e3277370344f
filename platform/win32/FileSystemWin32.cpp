#include "platform/FileSystem.h"
#include "platform/win32/TextConversion.h"

#include <new>
#include <windows.h>

namespace bf::platform {

std::FILE* openFile(const std::string& path, const char* mode) noexcept
{
    try {
        if (path.empty() || mode == nullptr || path.find('\0') != std::string::npos)
            return nullptr;
        const std::wstring widePath = win32::widenPath(path);
        const std::wstring wideMode = win32::widen(mode);
        if (widePath.empty() || wideMode.empty())
            return nullptr;
        return ::_wfopen(widePath.c_str(), wideMode.c_str());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool seekFile(std::FILE* file, int64_t offset, int origin) noexcept
{
    return file != nullptr && ::_fseeki64(file, offset, origin) == 0;
}

int64_t tellFile(std::FILE* file) noexcept
{
    return file != nullptr ? ::_ftelli64(file) : -1;
}

std::filesystem::path pathFromUtf8(std::string_view path)
{
    return std::filesystem::path(win32::widenPath(path));
}

std::string utf8FromPath(const std::filesystem::path& path)
{
    return win32::narrow(win32::withoutLongPathPrefix(path.native()));
}

}  // namespace bf::platform
