/*
 * Windows versions of the platform file helpers. Each UTF-8 path is widened through widenPath,
 * which may add the long-path prefix, and then goes to a wide Win32 or C runtime call. An empty
 * wide string is taken as a failed conversion, and bad_alloc is caught and turned into the
 * function's failure value.
 */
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
        // _wfopen takes a wide mode string as well as a wide path.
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
    // _fseeki64 and _ftelli64 take 64-bit offsets directly, so no cast is needed.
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
    // The long-path prefix is removed so paths handed back look like the ones callers pass in.
    return win32::narrow(win32::withoutLongPathPrefix(path.native()));
}

FileState fileState(const std::string& path) noexcept
{
    try {
        const std::wstring wide = win32::widenPath(path);
        if (wide.empty())
            return FileState::kMissing;
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return FileState::kMissing;
        // Directories, devices and files with the read-only attribute are reported without trying
        // to open them.
        if ((attributes &
             (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY)) != 0)
            return FileState::kNotWritable;
        // Permissions: a file the process may not open for writing.
        const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only access denied means not writable; any other open failure, such as a sharing
        // violation, still reports a writable file.
        if (file == INVALID_HANDLE_VALUE)
            return ::GetLastError() == ERROR_ACCESS_DENIED ? FileState::kNotWritable
                                                           : FileState::kWritableFile;
        ::CloseHandle(file);
        return FileState::kWritableFile;
    } catch (const std::bad_alloc&) {
        // Running out of memory reports not writable rather than missing.
        return FileState::kNotWritable;
    }
}

bool removeFile(const std::string& path) noexcept
{
    try {
        const std::wstring wide = win32::widenPath(path);
        return !wide.empty() && ::DeleteFileW(wide.c_str()) != 0;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool replaceFile(const std::string& from, const std::string& to) noexcept
{
    try {
        const std::wstring source = win32::widenPath(from);
        const std::wstring target = win32::widenPath(to);
        // MOVEFILE_REPLACE_EXISTING overwrites an existing target, and MOVEFILE_WRITE_THROUGH
        // returns only once the move has been flushed to disk.
        return !source.empty() && !target.empty() &&
               ::MoveFileExW(source.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace bf::platform
