#pragma once
// A Cairo image surface with its drawing context, and PNG encoding to memory.
// Thread: one thread per canvas.
#include <cairo.h>
#include <cstdint>
#include <string>
#include <vector>

namespace bf::artgen {

class Canvas
{
public:
    // A transparent ARGB32 surface of width x height pixels (both at least 1).
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Cairo's sticky error state of the context or the surface; empty when both are fine.
    std::string error() const;

    // Makes every pixel that equals the same pixel of `base` (a canvas of the same size)
    // transparent, leaving only what differs. False when a differing pixel is not opaque in
    // both (drawn over `base`, the rest would then not give this picture back).
    bool keepDifferencesFrom(const Canvas& base);

    // Encodes the surface as PNG into `out`. Returns false and sets `error` on failure.
    bool encodePng(std::vector<uint8_t>& out, std::string& error) const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Decodes PNG bytes into a new image surface (the caller destroys it); null on failure.
cairo_surface_t* decodePng(const std::vector<uint8_t>& bytes);

}  // namespace bf::artgen
