/*
 * Connects cairo image surfaces to the platform bitmap interface. PNG bytes are decoded through a
 * stream callback, blank bitmaps are created as ARGB32 surfaces, and pixels are read back from the
 * image data. Both factories check the surface status and the side limit and destroy the surface
 * on failure, so the bitmaps they return hold surfaces in a good state.
 */
#include "gui/toolkit/cairo/CairoBitmap.h"

#include "gui/toolkit/cairo/CairoDrawContext.h"

#include <cstring>

namespace bf {

namespace {

struct PngReader
{
    std::span<const uint8_t> bytes;
    // This is the read cursor into `bytes`, advanced by each callback.
    size_t position = 0;
};

cairo_status_t readPngBytes(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<PngReader*>(closure);
    // A request past the end fails the read instead of copying beyond the span, so a truncated
    // file ends as an error surface.
    if (reader->bytes.size() - reader->position < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->position, length);
    reader->position += length;
    return CAIRO_STATUS_SUCCESS;
}

constexpr int32_t kMaxSide = 32767;

}  // namespace

CColor readCairoPixel(cairo_surface_t* surface, int32_t x, int32_t y)
{
    if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return kTransparentCColor;
    const int32_t w = cairo_image_surface_get_width(surface);
    const int32_t h = cairo_image_surface_get_height(surface);
    if (x < 0 || y < 0 || x >= w || y >= h)
        return kTransparentCColor;
    // Flushing makes pending drawing visible in the image data before it is read.
    cairo_surface_flush(surface);
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    uint32_t value;
    // Each pixel is four bytes, read as one native-order 32-bit word at offset x*4 in row y.
    std::memcpy(&value, row + x * 4, 4);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32)
        value |= 0xff000000u;
    return colorFromPremultiplied(value);
}

CColor CairoBitmap::pixel(int32_t x, int32_t y) const
{
    return readCairoPixel(surface_, x, y);
}

bool CairoBitmap::writePng(const std::string& path) const
{
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::shared_ptr<IPlatformBitmap> decodePng(std::span<const uint8_t> bytes)
{
    // The eight signature bytes first: cairo would otherwise try to decode anything.
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, 8) != 0)
        return nullptr;
    PngReader reader{bytes};
    // cairo reports failure through the surface status rather than a null pointer, so the error
    // surface must still be destroyed.
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readPngBytes, &reader);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    const int32_t w = cairo_image_surface_get_width(surface);
    const int32_t h = cairo_image_surface_get_height(surface);
    // Images with an empty side, or a side above kMaxSide, are refused like undecodable ones.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::make_shared<CairoBitmap>(surface);
}

std::shared_ptr<IPlatformBitmap> createPlatformBitmap(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::make_shared<CairoBitmap>(surface);
}

std::unique_ptr<CDrawContext> createBitmapDrawContext(IPlatformBitmap& bitmap)
{
    auto* cairoBitmap = dynamic_cast<CairoBitmap*>(&bitmap);
    // Only bitmaps backed by CairoBitmap can be drawn into, and the context takes its own
    // reference to the surface.
    if (cairoBitmap == nullptr)
        return nullptr;
    return std::make_unique<CairoDrawContext>(cairoBitmap->surface());
}

}  // namespace bf
