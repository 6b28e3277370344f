/*
 * Linux ReadOnlyFile. open keeps a descriptor for a regular file and records its device, inode,
 * size and modification time as the identity. readAt reads at absolute offsets with pread, which
 * never moves the descriptor's own position. close clears both descriptor and identity, and open
 * calls it first, so a failed open leaves the object empty.
 */
#include "platform/ReadOnlyFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bf::platform {

ReadOnlyFile::~ReadOnlyFile()
{
    close();
}

void ReadOnlyFile::close() noexcept
{
    if (handle_ >= 0)
        ::close(handle_);
    handle_ = -1;
    identity_ = FileIdentity{};
}

bool ReadOnlyFile::open(const std::string& path) noexcept
{
    close();
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    // O_NONBLOCK so that a FIFO at that path cannot block the open; it is rejected below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info
    {};
    // A negative size cannot be stored in the unsigned identity size, so it is refused along with
    // anything that is not a regular file.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        ::close(fd);
        return false;
    }
    handle_ = fd;
    identity_.device = static_cast<uint64_t>(info.st_dev);
    identity_.inode = static_cast<uint64_t>(info.st_ino);
    identity_.size = static_cast<uint64_t>(info.st_size);
    // Seconds times 1e9 plus nanoseconds: 2 s and 500 ns give 2000000500.
    identity_.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                           static_cast<int64_t>(info.st_mtim.tv_nsec);
    return true;
}

size_t ReadOnlyFile::readAt(uint64_t offset, size_t bytes, void* out) const noexcept
{
    // Larger offsets would turn negative as off_t.
    if (handle_ < 0 || offset > static_cast<uint64_t>(INT64_MAX))
        return 0;
    auto* to = static_cast<unsigned char*>(out);
    size_t got = 0;
    while (got < bytes) {
        // EINTR is retried and a short read continues from where it stopped. Zero ends the loop at
        // end of file, so the count can be below bytes. Any other error returns 0 even after
        // partial data.
        const ssize_t n = ::pread(handle_, to + got, bytes - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return 0;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return got;
}

}  // namespace bf::platform
