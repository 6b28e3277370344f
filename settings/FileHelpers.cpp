/*
 * File and folder helpers over UTF-8 paths, each converted by platform::pathFromUtf8 or opened by
 * platform::openFile. Every reading function starts at openForReading, which refuses anything but
 * a regular file before opening it. Size queries, range reads and pattern searches therefore share
 * one notion of a file. Failures come back as codes, false or -1 rather than as exceptions: every
 * function is noexcept and catches what the library or allocation may throw.
 */
#include "settings/FileHelpers.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

namespace bf {
namespace {

struct FileCloser
{
    // Lets File close its stream on every return path once it goes out of scope.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr size_t kPatternChunkBytes = 64 * 1024;

bool isRegularFile(const std::string& path) noexcept
{
    try {
        std::error_code ec;
        // The error_code overload keeps a missing or inaccessible path from throwing; the catch
        // covers the path conversion.
        return !path.empty() && std::filesystem::is_regular_file(platform::pathFromUtf8(path), ec);
    } catch (...) {
        return false;
    }
}

File openForReading(const std::string& path) noexcept
{
    // The type check comes first, and the file is opened only once it is known to be regular.
    if (!isRegularFile(path))
        return nullptr;
    return File(platform::openFile(path, "rb"));
}

}  // namespace

bool FileExistsUtf8(const std::string& path) noexcept
{
    return openForReading(path) != nullptr;
}

int64_t GetFileSizeUtf8(const std::string& path) noexcept
{
    const File file = openForReading(path);
    if (!file)
        return -1;
    if (!platform::seekFile(file.get(), 0, SEEK_END))
        return -2;
    const int64_t size = platform::tellFile(file.get());
    if (size < 0)
        return -2;
    if (!platform::seekFile(file.get(), 0, SEEK_SET))
        return -3;
    return size;
}

int ReadFileUtf8(const std::string& path, int64_t start, int64_t end,
                 std::unique_ptr<uint8_t[]>& data, size_t& size) noexcept
{
    size = 0;
    data.reset();
    const File file = openForReading(path);
    if (!file)
        return kReadFileCannotOpen;
    if (!platform::seekFile(file.get(), 0, SEEK_END))
        return kReadFileSeekEndFailed;
    const int64_t total = platform::tellFile(file.get());
    if (total < 0)
        return kReadFileSeekEndFailed;
    if (!platform::seekFile(file.get(), 0, SEEK_SET))
        return kReadFileSeekStartFailed;

    int64_t from = 0;
    int64_t length = total;
    // The range is used only when it is well formed and inside the file; otherwise the whole file
    // is read. For a 100-byte file, start 10 and end 50 read 40 bytes from offset 10, while end
    // 200 or start == end read all 100.
    if (start >= 0 && start < end && end <= total) {
        from = start;
        length = end - start;
    }
    if (length <= 0)
        return kReadFileEmpty;
    if (length > kMaxReadFileBytes)
        return kReadFileTooLarge;
    // Offset 0 needs no seek, because the previous seek already left the file at its start.
    if (from > 0 && !platform::seekFile(file.get(), from, SEEK_SET))
        return kReadFileSeekRangeFailed;

    const auto bytes = static_cast<size_t>(length);
    data.reset(new (std::nothrow) uint8_t[bytes]);
    if (!data)
        return kReadFileTooLarge;  // more than this process can hold
    const size_t got = std::fread(data.get(), 1, bytes, file.get());
    // On a short read, size still reports the requested length and the unread tail is zeroed, so
    // the buffer holds no uninitialised bytes.
    size = bytes;
    if (got < bytes) {
        std::memset(data.get() + got, 0, bytes - got);
        return kReadFileShort;
    }
    return kReadFileOk;
}

bool WriteFileUtf8(const std::string& path, const void* data, size_t size) noexcept
{
    if (path.empty() || (data == nullptr && size > 0))
        return false;
    std::FILE* file = platform::openFile(path, "wb");
    if (file == nullptr)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // fclose runs first, so the stream is always closed. Its result counts because buffered bytes
    // are only written out at close, and that write may fail.
    return std::fclose(file) == 0 && written;
}

bool IsDirectoryPath(const std::string& path) noexcept
{
    try {
        std::string folder = path;
        // A lone separator such as "/" is kept, so the root stays a valid name.
        if (folder.size() > 1 && folder.back() == platform::kPathSeparator)
            folder.pop_back();
        std::error_code ec;
        return !folder.empty() && std::filesystem::is_directory(platform::pathFromUtf8(folder), ec);
    } catch (...) {
        return false;
    }
}

bool MakeDirectoryUtf8(const std::string& path) noexcept
{
    try {
        std::error_code ec;
        return !path.empty() && std::filesystem::create_directory(platform::pathFromUtf8(path), ec);
    } catch (...) {
        return false;
    }
}

bool MakeDirectoriesUtf8(const std::string& path) noexcept
{
    try {
        if (path.empty())
            return false;
            // Level by level, each through MakeDirectoryUtf8's own path conversion: levels that
            // cannot be folders (a drive, a server name) fail harmlessly and the walk goes on.
#ifdef _WIN32
        constexpr const char* kSeparators = "\\/";
#else
        constexpr const char* kSeparators = "/";
#endif
        size_t end = 0;
        while (end < path.size()) {
            // Searching from end + 1 skips a separator at position 0, so "/a/b" yields the levels
            // "/a" and "/a/b" and never an empty one.
            end = path.find_first_of(kSeparators, end + 1);
            if (end == std::string::npos)
                end = path.size();
            const std::string level = path.substr(0, end);
            if (!IsDirectoryPath(level))
                MakeDirectoryUtf8(level);
        }
        // The result rests on this final check, not on the individual creation calls.
        return IsDirectoryPath(path);
    } catch (...) {
        return false;
    }
}

bool RemoveFileUtf8(const std::string& path) noexcept
{
    try {
        // Files only: a folder of that name stays.
        std::error_code ec;
        return !path.empty() && isRegularFile(path) &&
               std::filesystem::remove(platform::pathFromUtf8(path), ec);
    } catch (...) {
        return false;
    }
}

int64_t FindPatternInFile(const std::string& path, const void* pattern, size_t length) noexcept
{
    if (pattern == nullptr || length == 0)
        return -1;
    const File file = openForReading(path);
    if (!file)
        return -1;
    try {
        const auto* first = static_cast<const uint8_t*>(pattern);
        // The window keeps the last length - 1 bytes of the previous chunk, so that a match
        // across two chunks is found.
        std::vector<uint8_t> window;
        int64_t windowStart = 0;
        std::vector<uint8_t> chunk(kPatternChunkBytes);
        for (;;) {
            const size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
            // End of file or a read error means the pattern did not occur.
            if (got == 0)
                return -1;
            window.insert(window.end(), chunk.begin(), chunk.begin() + static_cast<long>(got));
            // Offsets are relative to the window, whose first byte lies at windowStart in the
            // file.
            const auto found = std::search(window.begin(), window.end(), first, first + length);
            if (found != window.end())
                return windowStart + (found - window.begin());
            if (window.size() >= length) {
                // For example, length 4 and a full 65536-byte window drop 65533 bytes and keep the
                // last 3; a length of 1 empties the window. A window shorter than the pattern is
                // kept whole until the next read.
                const size_t drop = window.size() - (length - 1);
                window.erase(window.begin(), window.begin() + static_cast<long>(drop));
                windowStart += static_cast<int64_t>(drop);
            }
        }
    } catch (...) {
        return -1;
    }
}

std::optional<std::string> GetModuleFolder(const std::string& path) noexcept
{
    const size_t separator = path.rfind(platform::kPathSeparator);
    if (separator == std::string::npos)
        return std::nullopt;
    try {
        // The separator is kept, so "/x/mod.so" gives "/x/".
        return path.substr(0, separator + 1);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace bf
