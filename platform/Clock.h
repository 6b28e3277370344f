#pragma once
// Coarse monotonic time for user-interface timing (auto-repeat, blinking, short delays).
#include <cstdint>

namespace bf::platform {

// Milliseconds of a monotonic clock that never jumps with wall-clock changes. The value wraps
// at 2^32 (about 49.7 days), so compare two readings by unsigned difference:
// `uint32_t elapsed = now - then;` stays right across the wrap.
// Thread: any, including RT (no allocation, no lock, no system call on common kernels).
uint32_t tickMilliseconds() noexcept;

}  // namespace bf::platform
