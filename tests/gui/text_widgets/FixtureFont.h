#pragma once
// The test font: glyphs for the codes 32..255, one under the other in a strip picture, each a
// solid block whose red channel is its character code. A pixel read therefore tells which
// glyph was drawn there. Widths follow the editor's FontHi where the tests rely on them
// ('A' 7, '1' 4); the "equal digits" metrics make every digit 6 wide. The plain metrics
// describe the first 96 glyphs (codes 32..127, an ASCII-only font), the "latin" metrics all
// 224 but the five codes without a character (zero-sized, as a font without them).
#include "gui/toolkit/Color.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace bf::test {

inline constexpr int32_t kFixtureGlyphs = 96;
inline constexpr int32_t kFixtureLatinGlyphs = 224;
inline constexpr int32_t kFixtureHeight = 9;     // glyph height as the metrics give it
inline constexpr int32_t kFixtureRowPitch = 11;  // 10 pixel rows and a 1-pixel gap
inline constexpr int32_t kFixtureStripWidth = 12;

inline int32_t fixtureWidth(int32_t code, bool equalDigits = false)
{
    if (equalDigits && code >= '0' && code <= '9')
        return 6;
    switch (code) {
        case ' ':
            return 4;
        case 'A':
            return 7;
        case '1':
            return 4;
        case 'i':
            return 2;
        case 'M':
            return 10;
        default:
            return 5;
    }
}

inline int32_t fixtureTop(int32_t code)
{
    return 1 + (code - 32) * kFixtureRowPitch;
}

// Every glyph block is opaque; red = character code, green and blue fixed.
inline CColor fixtureColor(int32_t code)
{
    return CColor(static_cast<uint8_t>(code), 200, 50, 255);
}

// Which glyph a drawn pixel belongs to: its character code, or 0 for a pixel no glyph covers.
inline int fixtureGlyphOf(const CColor& c)
{
    return c.alpha == 255 && c.green == 200 && c.blue == 50 ? c.red : 0;
}

// One glyph line in the shipped form: "*5 0001 0056 0005 0065 //%" and CR LF.
inline std::string fixtureGlyphLine(int32_t index, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                    const std::string& comment)
{
    char line[96];
    std::snprintf(line, sizeof line, "*%d %04d %04d %04d %04d //", index, x1, y1, x2, y2);
    return line + comment + "\r\n";
}

// The metrics text of the first `count` glyphs (header declares `declared`, default count).
inline std::string fixtureMetrics(bool equalDigits = false, int32_t count = kFixtureGlyphs,
                                  int32_t declared = -1)
{
    std::string text = "numchr " + std::to_string(declared < 0 ? count : declared) + "  \r\n";
    for (int32_t i = 0; i < count; ++i) {
        const int32_t code = 32 + i;
        const int32_t top = fixtureTop(code);
        const int32_t x1 = equalDigits && code >= '0' && code <= '9' ? 0 : 1;
        // 0x81, 0x8D, 0x8F, 0x90 and 0x9D stand for no character: an empty box.
        const bool none =
            code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
        text += fixtureGlyphLine(
            i, none ? 1 : x1, none ? 0 : top, none ? 0 : x1 + fixtureWidth(code, equalDigits) - 1,
            none ? 0 : top + kFixtureHeight, std::string(1, static_cast<char>(code)));
    }
    return text;
}

}  // namespace bf::test
