#pragma once
// CBmpFont: a bitmap font. The picture holds every glyph once (a vertical strip); the metrics
// text (CCharPos) gives each glyph's rectangle in it. The font measures strings and draws them
// glyph by glyph into a draw context.
//
// Glyph i draws the 8-bit character code 32 + i; the codes are those of GlyphCodes.h (ASCII,
// the Windows-1252 extras, Latin-1). Text is UTF-8 (a byte that starts no valid sequence is a
// code of its own, so Latin-1 text works too). The editor's fonts have a glyph for every
// letter of the six interface languages; a font without the glyph of an umlaut spells it with
// two letters ("ä" → "ae"), and any other character without a glyph draws nothing and takes
// no room.
//
// Coordinates are those of the view being drawn (pixels). Fonts are created by the editor,
// shared by the widgets that draw with them, and reference counted like every CBitmap.
//
// Thread: MT only (drawing overwrites the font's conversion buffer).
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/Geometry.h"
#include "gui/widgets/TextResource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace bf {

class CDrawContext;

class CBmpFont : public CBitmap, public CCharPos
{
public:
    // Metrics texts larger than this many bytes are not loaded.
    static constexpr uint32_t kMaxMetricsLength = 10000;

    enum Alignment : int32_t
    {
        kAlignTop = 0,      // the text starts at the start point
        kAlignMiddle = 1,   // vertically centred in the layout rectangle
        kAlignCentred = 2,  // centred both ways
    };

    // Loads the PNG resource `imageName` (missing: an empty picture, glyphs draw nothing) and
    // the metrics resource `metricsName` (type "TEXT", at most kMaxMetricsLength bytes; a name
    // beginning with the path separator is a file), parses the metrics and takes the line
    // height from glyph 0 (the space). Clip is off.
    CBmpFont(const char* imageName, const char* metricsName);
    // The same with the metrics given as `metricsSize` bytes (null: none) instead of a
    // resource name.
    CBmpFont(const char* imageName, const char* metrics, uint32_t metricsSize);

    // On: a line that runs out of room ends the drawing; off: the text wraps to the next line.
    void setClip(bool clip) { clip_ = clip; }
    bool getClip() const { return clip_; }
    // Height of glyph 0 (one less than its pixel rows); 0 without metrics.
    int32_t getLineHeight() const { return lineHeight_; }

    // Sum of the glyph widths of the characters in the first n bytes of `text` (all of it when
    // n is negative or not less than its length), measured without the two-letter umlauts.
    // Bytes after a zero byte are not read; with n ≥ 0 no byte at or beyond n is read either.
    // 0 for null.
    int32_t stringWidth(const char* text, int32_t n = -1) const;
    // Whether the font has a glyph (of non-zero width) for an 8-bit code.
    bool hasGlyph(int32_t code) const;
    // `text` as it is when it fits `maxWidth` pixels as drawn; else its longest beginning
    // (whole characters, trailing spaces dropped) followed by "…" that fits.
    std::string elide(const char* text, int32_t maxWidth);

    // Converts `text` (its first `length` bytes when length ≥ 0, else up to its zero byte),
    // lays it out and draws it. context null: lays out only. `start` is the pen's top-left,
    // `layout` the rectangle whose left edge new lines start at and whose right edge wraps or
    // clips (see setClip); alignment is an Alignment. Nothing is drawn but the glyphs; the
    // context's clipping applies.
    void drawString(const char* text, CDrawContext* context, const CPoint& start,
                    const CRect& layout, int32_t alignment = kAlignTop, int32_t length = -1);
    // Draws the glyph of one character with its top-left at `where`.
    void drawGlyph(unsigned char character, CDrawContext* context, const CPoint& where);

    // The conversion drawString applies: every character becomes the 8-bit code of its glyph.
    // Without the glyph, "Ä Ö Ü ä ö ü" become "Ae Oe Ue ae oe ue", any other UTF-8 character
    // is left out and a lone byte is copied. Reads as drawString does; the result
    // (zero-terminated, valid until the next call) replaces the previous one.
    const char* convertText(const char* text, int32_t length = -1);

private:
    void finishMetrics();
    // Sum of the glyph widths of converted codes.
    int32_t codesWidth(const char* codes) const;

    int32_t lineHeight_ = 0;
    bool clip_ = false;
    std::unique_ptr<char[]> converted_;
    size_t convertedCapacity_ = 0;
};

}  // namespace bf
