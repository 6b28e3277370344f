/*
 * Linux versions of the platform file helpers. Paths pass through unchanged as native bytes, each
 * function refuses an empty path before calling the C library or POSIX, and failure comes back as
 * nullptr, false, -1 or a FileState rather than an exception.
 */
#include "platform/FileSystem.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace bf::platform {

std::FILE* openFile(const std::string& path, const char* mode) noexcept
{
    // An embedded zero byte would make c_str() name a shorter, different path, so such a path is
    // refused.
    if (path.empty() || mode == nullptr || path.find('\0') != std::string::npos)
        return nullptr;
    return std::fopen(path.c_str(), mode);
}

bool seekFile(std::FILE* file, int64_t offset, int origin) noexcept
{
    // fseeko and ftello take off_t, so a build where it is narrower would cut 64-bit offsets.
    static_assert(sizeof(off_t) >= 8, "64-bit file offsets");
    return file != nullptr && ::fseeko(file, static_cast<off_t>(offset), origin) == 0;
}

int64_t tellFile(std::FILE* file) noexcept
{
    return file != nullptr ? static_cast<int64_t>(::ftello(file)) : -1;
}

std::filesystem::path pathFromUtf8(std::string_view path)
{
    return std::filesystem::path(path);
}

std::string utf8FromPath(const std::filesystem::path& path)
{
    return path.native();
}

FileState fileState(const std::string& path) noexcept
{
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return FileState::kMissing;
    // A directory or other non-regular file counts as not writable, and so does a regular file the
    // process has no write permission for.
    if (!S_ISREG(info.st_mode) || ::access(path.c_str(), W_OK) != 0)
        return FileState::kNotWritable;
    return FileState::kWritableFile;
}

bool removeFile(const std::string& path) noexcept
{
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool replaceFile(const std::string& from, const std::string& to) noexcept
{
    return !from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace bf::platform
