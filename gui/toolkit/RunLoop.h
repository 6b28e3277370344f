#pragma once
// The event loop a native window backend runs on: the host's, adapted by the plug-in view, or a
// program's own. Callbacks run on the loop's thread (the UI thread).
#include <cstdint>
#include <functional>

namespace bf {

class IPlatformRunLoop
{
public:
    using Callback = std::function<void()>;
    virtual ~IPlatformRunLoop() = default;

    // Calls `onReadable` whenever `fd` has data (or has closed). Returns a non-zero id, or 0
    // when the loop refused.
    virtual uint64_t addFileDescriptor(int fd, Callback onReadable) = 0;
    // Calls `onTimer` every `intervalMs` milliseconds (at least 1). Returns a non-zero id, or 0.
    virtual uint64_t addTimer(uint32_t intervalMs, Callback onTimer) = 0;
    // Unregisters a file descriptor or a timer. Safe from inside its own callback.
    virtual void remove(uint64_t id) = 0;
};

}  // namespace bf
