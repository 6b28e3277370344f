#pragma once
// The graphics backend behind CBitmap and CDrawContext: decoded pixels and the contexts that
// draw into them. Linux uses Cairo (cairo/).
// Thread: MT only.
#include "gui/toolkit/Color.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace bf {

class CDrawContext;

// Pixels of a picture. Immutable once shared by the picture cache.
class IPlatformBitmap
{
public:
    virtual ~IPlatformBitmap() = default;
    virtual int32_t width() const = 0;
    virtual int32_t height() const = 0;
    virtual CColor pixel(int32_t x, int32_t y) const = 0;
    virtual bool writePng(const std::string& path) const = 0;
};

// Decodes a PNG file's bytes; null when they are not a readable PNG.
std::shared_ptr<IPlatformBitmap> decodePng(std::span<const uint8_t> bytes);
// A blank, fully transparent picture; null for sizes outside 1..32767.
std::shared_ptr<IPlatformBitmap> createPlatformBitmap(int32_t width, int32_t height);
// A context drawing into `bitmap` (which must come from createPlatformBitmap).
std::unique_ptr<CDrawContext> createBitmapDrawContext(IPlatformBitmap& bitmap);

}  // namespace bf
