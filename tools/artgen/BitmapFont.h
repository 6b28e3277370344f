#pragma once
// The bitmap fonts: glyph strips (every glyph once, one under the other) and their metrics
// texts in the ".gdr" format the editor's font parser reads:
//   "numchr N" and two spaces, CR LF;
//   per glyph "*i x1 y1 x2 y2 //c" CR LF, coordinates as four zero-padded digits, the glyph's
//   box from (x1, y1) to (x2, y2) inclusive horizontally, y2 - y1 being the glyph height,
//   c the character itself (UTF-8; empty for a code without a character).
// Every font has 224 glyphs, codes 32-255 as gui/widgets/GlyphCodes.h assigns them (ASCII,
// the Windows-1252 extras, Latin-1), so that every letter of the six interface languages has
// a glyph; code 127 is a block, the five codes without a character are blank. The small family
// (FontHi, FontLow, FontHi_Grooves, FontWhite) shares one layout 9 high; FontEqNum is that
// layout with every digit box 6 wide; bigfont is 13 high. Glyphs lie 1 pixel apart.
// Thread: one generator thread.
#include "tools/artgen/Style.h"
#include "tools/artgen/Typography.h"

#include <cairo.h>
#include <string>
#include <vector>

namespace bf::artgen {

struct GlyphBox
{
    int x1, y1, x2, y2;  // metrics box; width x2 - x1 + 1, height y2 - y1
    double originX;      // where the glyph's pen position sits in the strip
    double baseline;     // baseline y in the strip
    Font font;           // face and size the glyph is drawn with
    bool foldAbove;      // ink above the row (a capital's accent) is folded into its top line
};

struct BitmapFontLayout
{
    Font font;
    int firstCode = 32;
    int height = 9;  // y2 - y1 of every glyph
    int stripWidth = 0;
    int stripHeight = 0;
    std::vector<GlyphBox> glyphs;
};

// The small family: heights 9, widths 2-10 ('A' 7, '1' 4).
BitmapFontLayout smallFontLayout(const TextPainter& text);
// The big font: heights 13, widths 3-13.
BitmapFontLayout bigFontLayout(const TextPainter& text);
// The small layout with every digit box 6 pixels wide, the glyph centred in it.
BitmapFontLayout equalDigitLayout(const BitmapFontLayout& small);

// Draws every glyph of the layout in `colour` on a transparent strip.
void paintGlyphStrip(cairo_t* cr, const TextPainter& text, const BitmapFontLayout& layout,
                     const Rgba& colour);
// The ".gdr" text of the layout.
std::string formatGdr(const BitmapFontLayout& layout);

}  // namespace bf::artgen
