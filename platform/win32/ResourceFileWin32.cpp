/*
 * Reads a whole file on Windows, named by a resource name whose first character marks it as a
 * file. readFile does the work and readResourceFile turns bad_alloc into an empty result.
 * FileHandle closes the handle on every return path. found set with no bytes means the file exists
 * but was over the limit or could not be buffered, not that it is missing.
 */
#include "platform/ResourceFile.h"
#include "platform/win32/TextConversion.h"

#include <new>
#include <windows.h>

namespace bf::platform {
namespace {

class FileHandle
{
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

ResourceData readFile(std::string_view name, size_t limit)
{
    // The leading backslash only marks a file name: the path is what follows it.
    const std::string_view path = name.substr(1);
    // A name that is only the marker leaves an empty path and is refused.
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return {};
    const std::wstring wide = win32::widenPath(path);
    if (wide.empty())
        return {};

    const FileHandle file(::CreateFileW(wide.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Pipes, consoles and other non-disk handles are refused.
    if (file.get() == INVALID_HANDLE_VALUE || ::GetFileType(file.get()) != FILE_TYPE_DISK)
        return {};
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {};
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0)
        return {};

    ResourceData result;
    result.found = true;
    result.size = static_cast<size_t>(size.QuadPart);
    // found is already set, so a caller can tell a file that is too large from one that is
    // missing.
    if (result.size > limit)
        return result;
    // One byte more than the size is allocated, so even an empty file gets a buffer.
    result.bytes.reset(new (std::nothrow) uint8_t[result.size + 1]);
    if (!result.bytes)
        return result;

    // A file that shrank since the size was read yields what is there; one that grew is cut
    // at the size it had, so the buffer is never overrun.
    size_t got = 0;
    while (got < result.size) {
        const size_t left = result.size - got;
        // ReadFile takes a DWORD count, so reads go in chunks of at most 1 GiB; a 3.5 GiB file
        // takes four reads.
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD n = 0;
        // Any read error discards the data read so far.
        if (!::ReadFile(file.get(), result.bytes.get() + got, chunk, &n, nullptr))
            return {};
        if (n == 0)
            break;
        got += n;
    }
    result.size = got;
    return result;
}

}  // namespace

ResourceData readResourceFile(std::string_view name, size_t limit) noexcept
{
    try {
        return readFile(name, limit);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace bf::platform
