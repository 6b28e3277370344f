#pragma once
// Cairo image surfaces as the pixels of CBitmap. Thread: MT only.
#include "gui/toolkit/platform/PlatformGraphics.h"

#include <cairo.h>

namespace bf {

class CairoBitmap final : public IPlatformBitmap
{
public:
    // Takes over one reference to `surface` (an image surface in a good state).
    explicit CairoBitmap(cairo_surface_t* surface) : surface_(surface) {}
    ~CairoBitmap() override { cairo_surface_destroy(surface_); }
    CairoBitmap(const CairoBitmap&) = delete;
    CairoBitmap& operator=(const CairoBitmap&) = delete;

    int32_t width() const override { return cairo_image_surface_get_width(surface_); }
    int32_t height() const override { return cairo_image_surface_get_height(surface_); }
    CColor pixel(int32_t x, int32_t y) const override;
    bool writePng(const std::string& path) const override;

    cairo_surface_t* surface() const { return surface_; }

private:
    cairo_surface_t* surface_;
};

// Straight-alpha colour of one pixel of an ARGB32 or RGB24 image surface.
CColor readCairoPixel(cairo_surface_t* surface, int32_t x, int32_t y);

}  // namespace bf
