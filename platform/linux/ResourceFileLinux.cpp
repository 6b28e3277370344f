#include "platform/ResourceFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace bf::platform {
namespace {

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

ResourceData readResourceFile(std::string_view name, size_t limit) noexcept
{
    // On Linux the leading separator belongs to the absolute path, so the whole name is the
    // path. A fixed buffer keeps this free of exceptions.
    char path[PATH_MAX];
    if (name.empty() || name.size() >= sizeof(path) || name.find('\0') != std::string_view::npos)
        return {};
    std::memcpy(path, name.data(), name.size());
    path[name.size()] = '\0';

    // O_NONBLOCK so that a FIFO at that path cannot block the open; it is rejected below.
    const FileDescriptor file(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0)
        return {};
    struct stat info
    {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
        return {};

    ResourceData result;
    result.found = true;
    result.size = static_cast<size_t>(info.st_size);
    if (result.size > limit)
        return result;
    result.bytes.reset(new (std::nothrow) uint8_t[result.size + 1]);
    if (!result.bytes)
        return result;

    // A file that shrank since fstat yields what is there; one that grew is cut at the size
    // it had, so the buffer is never overrun.
    size_t got = 0;
    while (got < result.size) {
        const ssize_t n = ::read(file.get(), result.bytes.get() + got, result.size - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return {};
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    result.size = got;
    return result;
}

}  // namespace bf::platform
