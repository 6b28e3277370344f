#pragma once
// A file opened for reading by position, for loaders that read parts of a large file from
// several threads at once (the kit's content file).
//
// Reads copy into the caller's buffer; nothing is mapped, so another process that shrinks or
// rewrites the file while it is open cannot fault this one: a read past the new end is short.
//
// Thread: open and close MT (not RT); readAt may run on several threads at once.
#include <cstddef>
#include <cstdint>
#include <string>

namespace bf::platform {

// What tells one file version from another: a file rewritten in place has a new modification
// time, a file replaced by another has a new inode.
struct FileIdentity
{
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;  // modification time, ns since the epoch

    bool operator==(const FileIdentity&) const = default;
};

class ReadOnlyFile
{
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Opens a regular file (UTF-8 path); false for anything else (missing, a folder, a pipe).
    bool open(const std::string& path) noexcept;
    void close() noexcept;
    bool isOpen() const noexcept { return handle_ >= 0; }

    // The file as it was when opened.
    const FileIdentity& identity() const noexcept { return identity_; }
    uint64_t size() const noexcept { return identity_.size; }

    // Copies up to `bytes` bytes from `offset` to `out`; returns the count copied (less at the
    // end of the file, 0 after an error).
    size_t readAt(uint64_t offset, size_t bytes, void* out) const noexcept;

private:
    int handle_ = -1;
    FileIdentity identity_;
};

}  // namespace bf::platform
