// What the build-time picture generators of the GUI tests share: filling rectangles, writing a
// Cairo drawing as a PNG file, and writing bytes to a file.
#pragma once

#include "gui/toolkit/Color.h"

#include <cairo.h>
#include <cstdio>
#include <string>
#include <string_view>

namespace bf::test {

// Replaces the rectangle's pixels with the colour (alpha included).
inline void fill(cairo_t* cr, const CColor& c, double x, double y, double w, double h)
{
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// Draws `paint(cairo_t*)` on a transparent w × h picture and writes it as a PNG file.
template <class Paint>
bool write(const std::string& path, int w, int h, Paint paint)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    paint(cr);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

inline bool writeBytes(const std::string& path, std::string_view bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace bf::test
