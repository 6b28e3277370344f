#pragma once
// The Windows graphics backend: GDI+ pictures and drawing contexts.
// Thread: MT only (ensureGdiplus may be called from any thread).
#include "gui/toolkit/DrawContext.h"

#include <cstdint>
#include <memory>

namespace bf {

// Starts GDI+ once for the process; later calls return the first call's result. False when GDI+
// cannot start. GDI+ is never shut down: the module may be unloaded while the host still runs,
// and shutting down from a DLL's unload path can deadlock.
bool ensureGdiplus();

// A context drawing straight into a device context (an HDC) whose drawable area is
// `width` × `height` device pixels; null when GDI+ cannot start or the size is not positive.
std::unique_ptr<CDrawContext> createHdcDrawContext(void* hdc, int32_t width, int32_t height);

}  // namespace bf
