#pragma once
// File and path helpers shared by the settings store, the content loader, the MIDI export and
// the mapping presets. Paths are UTF-8 strings; the folder separator is
// platform::kPathSeparator.
//
// Only regular files count as files: a folder, a device or a pipe at the path reads as
// missing (opening a pipe for reading could block).
//
// Thread: MT (or any thread but RT): everything here does file I/O and may allocate.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace bf {

// Result codes of ReadFileUtf8.
enum ReadFileResult : int
{
    kReadFileOk = 0,
    kReadFileSeekEndFailed = 1,
    kReadFileSeekStartFailed = 2,
    kReadFileSeekRangeFailed = 3,
    kReadFileEmpty = 4,     // the file or the range is empty
    kReadFileShort = 6,     // fewer bytes than requested; `size` holds the request
    kReadFileTooLarge = 7,  // the file or range is larger than kMaxReadFileBytes
    kReadFileCannotOpen = 10,
};

// Largest file or range ReadFileUtf8 reads: 2 147 483 647 bytes.
inline constexpr int64_t kMaxReadFileBytes = 0x7FFFFFFF;

// True if `path` is a regular file that can be opened for reading.
bool FileExistsUtf8(const std::string& path) noexcept;

// Size in bytes; -1 if the file cannot be opened, -2 if seeking to its end fails, -3 if
// seeking back to its start fails.
int64_t GetFileSizeUtf8(const std::string& path) noexcept;

// Reads bytes [start, end) when 0 <= start < end and the file holds at least `end` bytes,
// else the whole file. `size` is set to 0 first; on success `data` holds exactly `size`
// bytes. After kReadFileShort `data` holds the request's length with its unread tail zeroed.
// Nothing is allocated before the length has been checked against the file's size and
// kMaxReadFileBytes. Returns a ReadFileResult.
int ReadFileUtf8(const std::string& path, int64_t start, int64_t end,
                 std::unique_ptr<uint8_t[]>& data, size_t& size) noexcept;

// Creates or truncates the file and writes `size` bytes; false when it cannot be created or
// not every byte could be written.
bool WriteFileUtf8(const std::string& path, const void* data, size_t size) noexcept;

// True if `path` names an existing folder; one trailing separator is allowed.
bool IsDirectoryPath(const std::string& path) noexcept;

// Creates one folder level; true if it was created.
bool MakeDirectoryUtf8(const std::string& path) noexcept;
// Creates the folder and every missing folder above it; true when the folder exists afterwards.
bool MakeDirectoriesUtf8(const std::string& path) noexcept;

// Removes the file; true if it was removed.
bool RemoveFileUtf8(const std::string& path) noexcept;

// Byte offset of the first occurrence of the `length` bytes at `pattern`, read from the
// file's first byte on; -1 when it does not occur, when the file cannot be opened or when
// `length` is 0.
int64_t FindPatternInFile(const std::string& path, const void* pattern, size_t length) noexcept;

// The part of a module path up to and including its last separator; none when the path has
// no separator.
std::optional<std::string> GetModuleFolder(const std::string& path) noexcept;

}  // namespace bf
