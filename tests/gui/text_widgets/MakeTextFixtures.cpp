// Writes the text-widget tests' font picture and metrics into the folder given as the first
// argument: tw_font.png, tw_font.png.gdr, tw_eqnum.png.gdr, tw_latin.png.gdr.
#include "FixtureFont.h"
#include "tests/gui/PictureWriter.h"

#include <cairo.h>
#include <cstdio>
#include <string>

namespace {

// Thin wrapper over bf::test::writeBytes; its result feeds the exit status in main.
bool writeText(const std::string& path, const std::string& text)
{
    return bf::test::writeBytes(path, text);
}

// Paints one opaque band per glyph code, from 32 up to 32 + kFixtureLatinGlyphs - 1, at
// fixtureTop(code) in fixtureColor(code); the picture is 1 + kFixtureLatinGlyphs *
// kFixtureRowPitch pixels tall.
bool writeStrip(const std::string& path)
{
    using namespace bf::test;
    const int height = 1 + kFixtureLatinGlyphs * kFixtureRowPitch;
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kFixtureStripWidth, height);
    cairo_t* cr = cairo_create(s);
    // SOURCE replaces pixels instead of blending, so where bands overlap, the later code's colour
    // wins.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (int code = 32; code < 32 + kFixtureLatinGlyphs; ++code) {
        const bf::CColor c = fixtureColor(code);
        cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, 1.0);
        // Wide enough for both metrics (the equal digits start at x 0).
        cairo_rectangle(cr, 0, fixtureTop(code), kFixtureStripWidth, kFixtureHeight + 1);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    // The surface is destroyed whether or not the PNG write succeeded.
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // The bitwise &= does not short-circuit, so every file is still attempted after a failure; the
    // exit code is 1 if any write failed, or 2 when no folder is given.
    bool ok = writeStrip(dir + "/tw_font.png");
    ok &= writeText(dir + "/tw_font.png.gdr", bf::test::fixtureMetrics(false));
    ok &= writeText(dir + "/tw_eqnum.png.gdr", bf::test::fixtureMetrics(true));
    ok &= writeText(dir + "/tw_latin.png.gdr",
                    bf::test::fixtureMetrics(false, bf::test::kFixtureLatinGlyphs));
    return ok ? 0 : 1;
}
