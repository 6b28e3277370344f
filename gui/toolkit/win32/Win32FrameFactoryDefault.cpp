// Builds without a Win32 window backend: no window can be made.
#include "gui/toolkit/platform/PlatformFrame.h"
#include "gui/toolkit/win32/Win32FrameFactory.h"

namespace bf {

std::unique_ptr<IPlatformFrame> createWin32Frame(IPlatformFrameCallback*, int32_t, int32_t, void*,
                                                 const PlatformFrameConfig*)
{
    return nullptr;
}

}  // namespace bf
