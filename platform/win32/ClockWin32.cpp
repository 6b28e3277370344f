#include "platform/Clock.h"

#include <windows.h>

namespace bf::platform {

uint32_t tickMilliseconds() noexcept
{
    // The 64-bit tick never wraps by itself; keep the low 32 bits like the Linux clock.
    return static_cast<uint32_t>(::GetTickCount64());
}

}  // namespace bf::platform
