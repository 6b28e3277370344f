#include "platform/ReadOnlyFile.h"
#include "platform/win32/TextConversion.h"

#include <fcntl.h>
#include <io.h>
#include <new>
#include <windows.h>

namespace bf::platform {
namespace {

HANDLE osHandle(int fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// FILETIME counts 100 ns from 1601; the identity counts ns from 1970.
int64_t nanosecondsSince1970(const FILETIME& time)
{
    const int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                                               time.dwLowDateTime);
    return (ticks - 116444736000000000) * 100;
}

}  // namespace

ReadOnlyFile::~ReadOnlyFile()
{
    close();
}

void ReadOnlyFile::close() noexcept
{
    if (handle_ >= 0)
        ::_close(handle_);  // closes the system handle too
    handle_ = -1;
    identity_ = FileIdentity{};
}

bool ReadOnlyFile::open(const std::string& path) noexcept
{
    close();
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    std::wstring wide;
    try {
        wide = win32::widenPath(path);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (wide.empty())
        return false;
    // Shared for writing and deleting as well, as on Linux: another program may still replace
    // the file; reads past its new end are then short.
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::CloseHandle(file);
        return false;
    }
    // A C runtime descriptor keeps the handle in the int the class stores.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(file);
        return false;
    }
    handle_ = fd;
    identity_.device = info.dwVolumeSerialNumber;
    identity_.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity_.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    identity_.modifiedNs = nanosecondsSince1970(info.ftLastWriteTime);
    return true;
}

size_t ReadOnlyFile::readAt(uint64_t offset, size_t bytes, void* out) const noexcept
{
    if (handle_ < 0 || offset > static_cast<uint64_t>(INT64_MAX))
        return 0;
    const HANDLE file = osHandle(handle_);
    auto* to = static_cast<unsigned char*>(out);
    size_t got = 0;
    while (got < bytes) {
        // Each read names its own position, so reads on several threads do not interfere.
        const uint64_t at = offset + got;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        const size_t left = bytes - got;
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD n = 0;
        if (!::ReadFile(file, to + got, chunk, &n, &position)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            return 0;
        }
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

}  // namespace bf::platform
