/*
 * Builds the backend that CFrame asks for: the headless one on every platform, a Win32 window on
 * Windows and an X11 window elsewhere. Asking for the other platform's type, or passing no
 * callback, yields null.
 */
#include "gui/toolkit/headless/HeadlessPlatformFrame.h"
#include "gui/toolkit/platform/PlatformFrame.h"
#ifdef _WIN32
#include "gui/toolkit/win32/Win32FrameFactory.h"
#else
#include "gui/toolkit/x11/X11Frame.h"
#endif

#include <cstdint>

namespace bf {

std::unique_ptr<IPlatformFrame> createPlatformFrame(PlatformType type,
                                                    IPlatformFrameCallback* callback, int32_t width,
                                                    int32_t height, void* parent,
                                                    const PlatformFrameConfig* config)
{
    if (callback == nullptr)
        return nullptr;
    switch (type) {
        case PlatformType::kHeadless:
            return std::make_unique<HeadlessPlatformFrame>(callback, width, height);
#ifdef _WIN32
        case PlatformType::kHWND:
            return createWin32Frame(callback, width, height, parent, config);
        case PlatformType::kX11EmbedWindowID:
            return nullptr;
#else
        case PlatformType::kX11EmbedWindowID: {
            // For X11 the parent pointer carries the embedding window's id as an integer, narrowed
            // to 32 bits.
            const auto window = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parent));
            return X11Frame::create(callback, width, height, window,
                                    config != nullptr ? config->runLoop : nullptr);
        }
        case PlatformType::kHWND:
            return nullptr;
#endif
    }
    // Reached only for a type value outside the listed cases.
    return nullptr;
}

}  // namespace bf
