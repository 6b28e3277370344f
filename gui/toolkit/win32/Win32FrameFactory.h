#pragma once
// Creates the Win32 window backend: a child window of the HWND `parent`.
// Thread: MT only.
#include "gui/toolkit/Frame.h"

#include <cstdint>
#include <memory>

namespace bf {

class IPlatformFrame;
class IPlatformFrameCallback;

// Null when the window cannot be made.
std::unique_ptr<IPlatformFrame> createWin32Frame(IPlatformFrameCallback* callback, int32_t width,
                                                 int32_t height, void* parent,
                                                 const PlatformFrameConfig* config);

}  // namespace bf
