// Writes the control-widget tests' pictures, bitmap font and click map into the folder given
// as the first argument.
#include "ControlPictures.h"
#include "tests/gui/PictureWriter.h"

#include <cairo.h>
#include <cstdio>
#include <string>

namespace {

using bf::CColor;
using bf::test::fill;
using bf::test::write;

// Writes the text as raw bytes and returns what writeBytes reports, so main can fold it into ok.
bool writeText(const std::string& path, const std::string& text)
{
    return bf::test::writeBytes(path, text);
}

// One glyph per character from 32 through 127; the metrics write 127 as '?'.
constexpr int kGlyphs = 96;
// Each glyph cell is one row taller than the glyph, which leaves a blank row between glyphs.
constexpr int kGlyphPitch = bf::test::kCwGlyphRows + 1;

}  // namespace

int main(int argc, char** argv)
{
    // The exit code is 2 for a missing folder, 1 if any file failed, and 0 otherwise.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    using namespace bf::test;
    // &= keeps going after a failure, so every file is still attempted.
    bool ok = true;
    // Four 10-row frames, one per kCwStrip colour, from top to bottom.
    ok &= write(dir + "/cw_strip.png", 10, 40, [](cairo_t* cr) {
        for (int k = 0; k < 4; ++k)
            fill(cr, kCwStrip[k], 0, k * 10, 10, 10);
    });
    // The off picture fills the top 8 rows and the on picture the bottom 8.
    ok &= write(dir + "/cw_led.png", 12, 16, [](cairo_t* cr) {
        fill(cr, kCwLedOff, 0, 0, 12, 8);
        fill(cr, kCwLedOn, 0, 8, 12, 8);
    });
    ok &= write(dir + "/cw_handle.png", 10, 20,
                [](cairo_t* cr) { fill(cr, kCwHandle, 0, 0, 10, 20); });
    ok &= write(dir + "/cw_page.png", 200, 300, [](cairo_t* cr) {
        fill(cr, kCwPageLeft, 0, 0, 100, 300);
        fill(cr, kCwPageRight, 100, 0, 100, 300);
    });
    ok &= write(dir + "/cw_pane.png", 40, 30, [](cairo_t* cr) { fill(cr, kCwPane, 0, 0, 40, 30); });
    ok &= write(dir + "/cw_about.png", 100, 80,
                [](cairo_t* cr) { fill(cr, kCwAbout, 0, 0, 100, 80); });
    ok &= write(dir + "/cw_kit.png", 16, kCwKitRows,
                [](cairo_t* cr) { fill(cr, CColor(10, 10, 10, 255), 0, 0, 16, kCwKitRows); });
    // Each glyph is a solid block, so the tests can count its pixels.
    ok &= write(dir + "/cw_font.png", kCwGlyphWidth, kGlyphs * kGlyphPitch, [](cairo_t* cr) {
        for (int i = 0; i < kGlyphs; ++i)
            fill(cr, kCwGlyph, 0, i * kGlyphPitch, kCwGlyphWidth, kCwGlyphRows);
    });
    // Each line names glyph i and its inclusive corners. For i = 1, top is kGlyphPitch and bottom
    // is top + kCwGlyphRows - 1, followed by the character after //.
    std::string metrics = "numchr " + std::to_string(kGlyphs) + "  \r\n";
    for (int i = 0; i < kGlyphs; ++i) {
        const int top = i * kGlyphPitch;
        metrics += "*" + std::to_string(i) + " 0 " + std::to_string(top) + " " +
                   std::to_string(kCwGlyphWidth - 1) + " " +
                   std::to_string(top + kCwGlyphRows - 1) + " //" +
                   static_cast<char>(i + 32 == 127 ? '?' : i + 32) + "\r\n";
    }
    ok &= writeText(dir + "/cw_font.gdr", metrics);
    // The header announces six spans, and six span lines follow.
    ok &= writeText(dir + "/cw_kit_hitmap.txt",
                    "# click map of the tests' kit\n"
                    "bfhitmap 1\n"
                    "spans 6\n"
                    "46 564 590 57\n"
                    "100 10 20 36\n"
                    "100 15 30 42\n"
                    "200 50 60 0\n"
                    "399 295 318 38\n"
                    "# spans beyond the picture are dropped\n"
                    "600 0 900 49\n");
    return ok ? 0 : 1;
}
