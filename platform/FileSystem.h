#pragma once
// File calls that take the UTF-8 paths the rest of the code works with. On Windows every path
// goes through the wide-character interface, so folder and user names outside the system
// code page work; offsets are 64-bit on every system.
//
// Thread: any but RT (file I/O).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace bf::platform {

// fopen for a UTF-8 path; `mode` as fopen's ("rb", "wb", ...). Null on failure.
std::FILE* openFile(const std::string& path, const char* mode) noexcept;

// fseek/ftell with 64-bit offsets. seekFile returns true on success; tellFile -1 on failure.
bool seekFile(std::FILE* file, int64_t offset, int origin) noexcept;
int64_t tellFile(std::FILE* file) noexcept;

// The std::filesystem path of a UTF-8 path, and the UTF-8 text of a std::filesystem path
// (the narrow forms of std::filesystem use the system code page on Windows).
std::filesystem::path pathFromUtf8(std::string_view path);
std::string utf8FromPath(const std::filesystem::path& path);

// What is at a path, for writing over it.
enum class FileState
{
    kMissing,       // nothing there
    kWritableFile,  // a regular file this process may write
    kNotWritable,   // a folder, a device, or a file that is read-only to this process
};
FileState fileState(const std::string& path) noexcept;

// Deletes a file; false when it could not be deleted (or was not there).
bool removeFile(const std::string& path) noexcept;

// Moves `from` to `to` in one step, replacing a file already at `to`.
bool replaceFile(const std::string& from, const std::string& to) noexcept;

}  // namespace bf::platform
