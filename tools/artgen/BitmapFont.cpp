#include "tools/artgen/BitmapFont.h"

#include "gui/widgets/GlyphCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace bf::artgen {

namespace {

// Code 127 has no character; its glyph is a filled block.
constexpr int kBlockCode = 127;
constexpr int kNoBreakSpace = 0xA0;

struct FontPlan
{
    Font font;
    int count;
    int height;       // metrics height; a glyph row is height + 1 pixels
    int baselineRow;  // baseline offset from the glyph row's top
    int minWidth;
    int maxWidth;
    int spaceWidth;
    bool condensedDigits;
};

// The UTF-8 text of the character a code stands for; empty for a code without one.
std::string characterOf(int code)
{
    const char32_t c = glyphs::codePointOf(static_cast<unsigned char>(code));
    char bytes[4] = {};
    return c == 0 ? std::string() : std::string(bytes, glyphs::encodeUtf8(c, bytes));
}

// Glyphs are drawn fully hinted at whole-pixel positions, so that strokes land on pixels.
void selectGlyphFont(cairo_t* cr, const TextPainter& text, Font font)
{
    text.select(cr, font);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// Where a glyph drawn with its pen at (0, 0) has visible ink: the columns [left, right) and the
// first row (negative: above the baseline).
struct Ink
{
    int left = 0;
    int right = 1;
    int top = 0;
};

// The letter under the accent of an accented capital; 0 for any other code.
char baseLetterOf(int code)
{
    // 0xC0 to 0xDD: À … Ý (Æ, Ð, ×, Ø and Þ have none; Ç's cedilla hangs below the row).
    static const char kLatin1[] = "AAAAAA\0\0EEEEIIII\0NOOOOO\0\0UUUUY";
    if (code >= 0xC0 && code <= 0xDD)
        return kLatin1[code - 0xC0];
    switch (code) {
        case 0x8A:
            return 'S';
        case 0x8E:
            return 'Z';
        case 0x9F:
            return 'Y';
        default:
            return 0;
    }
}

constexpr int kInkSize = 64, kInkOrigin = 16;

// The glyph's coverage on a kInkSize square, its pen at (kInkOrigin, kInkSize / 2).
cairo_surface_t* glyphCoverage(const TextPainter& text, Font font, int code)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kInkSize, kInkSize);
    cairo_t* cr = cairo_create(surface);
    selectGlyphFont(cr, text, font);
    cairo_move_to(cr, kInkOrigin, kInkSize / 2);
    cairo_show_text(cr, characterOf(code).c_str());
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

Ink inkOf(const TextPainter& text, Font font, int code)
{
    constexpr int kSize = kInkSize, kOrigin = kInkOrigin;
    cairo_surface_t* surface = glyphCoverage(text, font, code);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int left = kSize, right = -1, top = kSize;
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            if (data[y * stride + x] >= 64) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
        }
    }
    cairo_surface_destroy(surface);
    if (right < left) {
        return {};
    }
    return {left - kOrigin, right + 1 - kOrigin, top - kSize / 2};
}

// An accented capital that does not fit the row as the face draws it: the letter a little
// smaller, one empty line, and the accent (its lines folded into one, the strongest pixel of
// each column) on the row's top line. `rowsAbove` lines lie above the baseline. A coverage
// mask like glyphCoverage's.
cairo_surface_t* accentedCapital(const TextPainter& text, Font font, int code, int rowsAbove)
{
    const int base = static_cast<unsigned char>(baseLetterOf(code));
    const Ink fullBase = inkOf(text, font, base);
    Font small = font;
    Ink smallBase = fullBase;
    while (-smallBase.top > rowsAbove - 2 && small.size > font.size * 0.6) {
        small.size -= 0.25;
        smallBase = inkOf(text, small, base);
    }
    cairo_surface_t* full = glyphCoverage(text, font, code);
    cairo_surface_t* letter = glyphCoverage(text, small, base);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_A8, kInkSize, kInkSize);
    const unsigned char* f = cairo_image_surface_get_data(full);
    const unsigned char* l = cairo_image_surface_get_data(letter);
    unsigned char* o = cairo_image_surface_get_data(out);
    const int stride = cairo_image_surface_get_stride(full);
    const int dx = (fullBase.left + fullBase.right - smallBase.left - smallBase.right) / 2;
    const int accentLine = kInkSize / 2 - rowsAbove;
    const int fullTop = kInkSize / 2 + fullBase.top;
    for (int y = 0; y < kInkSize; ++y) {
        for (int x = 0; x < kInkSize; ++x) {
            const int from = x - dx;
            if (y >= accentLine + 2 && from >= 0 && from < kInkSize)
                o[y * stride + x] = l[y * stride + from];
            if (y < fullTop) {
                unsigned char& line = o[accentLine * stride + x];
                line = std::max(line, f[y * stride + x]);
            }
        }
    }
    cairo_surface_mark_dirty(out);
    cairo_surface_destroy(full);
    cairo_surface_destroy(letter);
    return out;
}

BitmapFontLayout planLayout(const TextPainter& text, const FontPlan& plan)
{
    BitmapFontLayout result;
    result.font = plan.font;
    result.height = plan.height;
    const int step = plan.height + 2;  // height + 1 rows of glyph, 1 row apart
    int widest = 0;
    for (int i = 0; i < plan.count; ++i) {
        const int code = result.firstCode + i;
        const int y1 = 1 + step * i;
        // Digits come from the condensed face: narrow enough for numbers in small boxes.
        const Font font = (code >= '0' && code <= '9' && plan.condensedDigits)
                              ? Font{Face::Condensed, plan.font.size}
                              : plan.font;
        GlyphBox box{1, y1, 1, y1 + plan.height, 1, double(y1 + plan.baselineRow), font, false};
        int width = plan.spaceWidth;
        if (code == kBlockCode) {
            width = std::min(plan.maxWidth, 7);
        } else if (!characterOf(code).empty() && code != ' ' && code != kNoBreakSpace) {
            const Ink ink = inkOf(text, font, code);
            box.foldAbove = -ink.top > plan.baselineRow && baseLetterOf(code) != 0;
            int inkLeft = ink.left, inkRight = ink.right;
            if (code == '1' && plan.condensedDigits) {
                inkLeft = 0;  // drawn by hand, three columns wide (see paintGlyphStrip)
                inkRight = 3;
            }
            const int inkWidth = inkRight - inkLeft;
            width = std::clamp(inkWidth + 1, plan.minWidth, plan.maxWidth);
            // Narrow glyphs are centred in their box; the spacing column stays on the right.
            const int pad = std::max(0, (width - 1 - inkWidth) / 2);
            box.originX = box.x1 + pad - inkLeft;
        }
        box.x2 = box.x1 + width - 1;
        widest = std::max(widest, box.x2 + 1);
        result.glyphs.push_back(box);
    }
    result.stripWidth = widest + 1;
    result.stripHeight = 1 + step * plan.count;
    return result;
}

}  // namespace

BitmapFontLayout smallFontLayout(const TextPainter& text)
{
    return planLayout(text, {{Face::Sans, 9.0}, glyphs::kCodeCount, 9, 8, 2, 10, 4, true});
}

BitmapFontLayout bigFontLayout(const TextPainter& text)
{
    return planLayout(text, {{Face::Sans, 13.0}, glyphs::kCodeCount, 13, 11, 3, 13, 5, false});
}

BitmapFontLayout equalDigitLayout(const BitmapFontLayout& small)
{
    BitmapFontLayout result = small;
    for (int code = '0'; code <= '9'; ++code) {
        GlyphBox& box = result.glyphs[code - small.firstCode];
        const int width = box.x2 - box.x1 + 1;
        const int left = (6 - width) / 2;
        box.x1 -= left;
        box.x2 = box.x1 + 5;
    }
    return result;
}

void paintGlyphStrip(cairo_t* cr, const TextPainter& text, const BitmapFontLayout& layout,
                     const Rgba& colour)
{
    selectGlyphFont(cr, text, layout.font);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
    for (size_t i = 0; i < layout.glyphs.size(); ++i) {
        const GlyphBox& box = layout.glyphs[i];
        const int code = layout.firstCode + static_cast<int>(i);
        if (code == kBlockCode) {
            cairo_rectangle(cr, box.x1, box.y1 + 1, box.x2 - box.x1, layout.height - 1);
            cairo_fill(cr);
            continue;
        }
        const std::string character = characterOf(code);
        if (code == ' ' || code == kNoBreakSpace || character.empty()) {
            continue;
        }
        if (code == '1' && box.font.face == Face::Condensed) {
            // A compact one on whole pixels: flag, stem and foot in three columns.
            const double x = box.originX, top = box.baseline - 7;
            cairo_rectangle(cr, x + 1, top, 1, 7);
            cairo_rectangle(cr, x, top + 1, 1, 1);
            cairo_rectangle(cr, x, box.baseline - 1, 3, 1);
            cairo_fill(cr);
            continue;
        }
        // Clip to the glyph's own row so that descenders never reach the next glyph.
        cairo_save(cr);
        cairo_rectangle(cr, 0, box.y1, layout.stripWidth, layout.height + 1);
        cairo_clip(cr);
        if (box.foldAbove) {
            cairo_surface_t* mask =
                accentedCapital(text, box.font, code, static_cast<int>(box.baseline - box.y1));
            cairo_mask_surface(cr, mask, box.originX - kInkOrigin, box.baseline - kInkSize / 2);
            cairo_surface_destroy(mask);
        } else {
            selectGlyphFont(cr, text, box.font);
            cairo_move_to(cr, box.originX, box.baseline);
            cairo_show_text(cr, character.c_str());
        }
        cairo_restore(cr);
    }
}

std::string formatGdr(const BitmapFontLayout& layout)
{
    std::string out = "numchr " + std::to_string(layout.glyphs.size()) + "  \r\n";
    char line[64];
    for (size_t i = 0; i < layout.glyphs.size(); ++i) {
        const GlyphBox& b = layout.glyphs[i];
        std::snprintf(line, sizeof line, "*%zu %04d %04d %04d %04d //", i, b.x1, b.y1, b.x2, b.y2);
        out += line;
        out += characterOf(layout.firstCode + static_cast<int>(i));
        out += "\r\n";
    }
    return out;
}

}  // namespace bf::artgen
