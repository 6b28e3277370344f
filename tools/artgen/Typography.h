#pragma once
// The DejaVu faces (loaded from their files through FreeType) and text drawing that fits text
// into boxes: shrinking to the 9 px minimum, then the condensed face, and reporting text that
// still does not fit.
// Thread: one generator thread.
#include "tools/artgen/Report.h"
#include "tools/artgen/Style.h"

#include <array>
#include <cairo.h>
#include <string>
#include <string_view>
#include <vector>

namespace bf::artgen {

enum class Face
{
    Sans,
    SansBold,
    Condensed,
    CondensedBold,
    SerifBoldItalic,
    Mono,
    Count
};

// The font files, relative to the font folder, in Face order.
const std::array<const char*, static_cast<size_t>(Face::Count)>& faceFiles();

class FontLibrary
{
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Loads every face from `folder`. Returns false and names the file in `error` when one is
    // missing or unreadable; nothing is usable then.
    bool load(const std::string& folder, std::string& error);

    cairo_font_face_t* face(Face face) const { return faces_[static_cast<size_t>(face)]; }
    // The first character of the UTF-8 `text` that `face` has no glyph for, as UTF-8; empty
    // when it has them all. Bytes that are no valid UTF-8 count as missing.
    std::string missingGlyph(Face face, std::string_view text) const;

private:
    void* library_ = nullptr;  // FT_Library
    std::array<cairo_font_face_t*, static_cast<size_t>(Face::Count)> faces_{};
    std::array<void*, static_cast<size_t>(Face::Count)> ftFaces_{};  // FT_Face, owned by Cairo
};

struct Font
{
    Face face = Face::Sans;
    double size = 12;  // pixels per em
};

enum class Align
{
    Left,
    Center,
    Right
};

// Smallest text size used anywhere, in pixels.
constexpr double kMinTextSize = 9.0;

class TextPainter
{
public:
    TextPainter(const FontLibrary& fonts, Report& report) : fonts_(fonts), report_(report) {}

    // Selects the face and size on the context, with fixed rendering options.
    void select(cairo_t* cr, Font font) const;
    // Advance width of a single line, in pixels.
    double width(cairo_t* cr, Font font, std::string_view text) const;

    // One line in `box`, centred vertically on its capital height. Shrinks the size (down to
    // 9 px, then with the condensed face) until it fits the box width; reports it otherwise.
    // A character the face has no glyph for is reported too (it would be drawn as a box or
    // not at all). Returns the font used.
    Font line(cairo_t* cr, std::string_view text, const Rect& box, Font font, const Rgba& colour,
              Align align) const;

    // Text wrapped at spaces (and at '\n') into `box`, lines `spacing` x size apart, the block
    // centred vertically. Shrinks like line() until every line fits; reports it, or a missing
    // glyph, otherwise.
    Font paragraph(cairo_t* cr, std::string_view text, const Rect& box, Font font,
                   const Rgba& colour, Align align, double spacing = 1.35) const;

    // The lines `text` wraps into at this font and width (no fitting).
    std::vector<std::string> wrap(cairo_t* cr, std::string_view text, Font font,
                                  double maxWidth) const;

private:
    // Sizes to try for `font`, largest first: the size down to 9 px, then the condensed face.
    std::vector<Font> candidates(Font font) const;
    // Reports the first character of `text` that `font` has no glyph for; false then.
    bool hasGlyphs(Font font, std::string_view text) const;

    const FontLibrary& fonts_;
    Report& report_;
};

}  // namespace bf::artgen
