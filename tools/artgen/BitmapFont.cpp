#include "tools/artgen/BitmapFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace bf::artgen {

namespace {

struct FontPlan
{
    Font font;
    int count;
    int height;       // metrics height; a glyph row is height + 1 pixels
    int baselineRow;  // baseline offset from the glyph row's top
    int minWidth;
    int maxWidth;
    int spaceWidth;
    bool lastIsBlock;
    bool condensedDigits;
};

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

// The columns a glyph drawn with its pen at x = 0 covers with visible ink: [left, right).
std::pair<int, int> inkColumns(const TextPainter& text, Font font, int code)
{
    constexpr int kSize = 64, kOrigin = 16;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    selectGlyphFont(cr, text, font);
    const char s[2] = {static_cast<char>(code), 0};
    cairo_move_to(cr, kOrigin, kSize / 2);
    cairo_show_text(cr, s);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int left = kSize, right = -1;
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            if (data[y * stride + x] >= 64) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    cairo_surface_destroy(surface);
    if (right < left) {
        return {0, 1};
    }
    return {left - kOrigin, right + 1 - kOrigin};
}

BitmapFontLayout planLayout(const TextPainter& text, const FontPlan& plan)
{
    BitmapFontLayout result;
    result.font = plan.font;
    result.height = plan.height;
    result.lastIsBlock = plan.lastIsBlock;
    const int step = plan.height + 2;  // height + 1 rows of glyph, 1 row apart
    int widest = 0;
    for (int i = 0; i < plan.count; ++i) {
        const int code = result.firstCode + i;
        const int y1 = 1 + step * i;
        // Digits come from the condensed face: narrow enough for numbers in small boxes.
        const Font font = (code >= '0' && code <= '9' && plan.condensedDigits)
                              ? Font{Face::Condensed, plan.font.size}
                              : plan.font;
        GlyphBox box{1, y1, 1, y1 + plan.height, 1, double(y1 + plan.baselineRow), font};
        int width = plan.spaceWidth;
        if (plan.lastIsBlock && i == plan.count - 1) {
            width = std::min(plan.maxWidth, 7);
        } else if (code != ' ') {
            auto [inkLeft, inkRight] = inkColumns(text, font, code);
            if (code == '1' && plan.condensedDigits) {
                inkLeft = 0;  // drawn by hand, three columns wide (see paintGlyphStrip)
                inkRight = 3;
            }
            const int ink = inkRight - inkLeft;
            width = std::clamp(ink + 1, plan.minWidth, plan.maxWidth);
            // Narrow glyphs are centred in their box; the spacing column stays on the right.
            const int pad = std::max(0, (width - 1 - ink) / 2);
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
    return planLayout(text, {{Face::Sans, 9.0}, 96, 9, 8, 2, 10, 4, true, true});
}

BitmapFontLayout bigFontLayout(const TextPainter& text)
{
    return planLayout(text, {{Face::Sans, 13.0}, 95, 13, 11, 3, 13, 5, false, false});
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
        if (layout.lastIsBlock && i + 1 == layout.glyphs.size()) {
            cairo_rectangle(cr, box.x1, box.y1 + 1, box.x2 - box.x1, layout.height - 1);
            cairo_fill(cr);
            continue;
        }
        if (code == ' ') {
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
        const char s[2] = {static_cast<char>(code), 0};
        selectGlyphFont(cr, text, box.font);
        cairo_move_to(cr, box.originX, box.baseline);
        cairo_show_text(cr, s);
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
        out += static_cast<char>(layout.firstCode + static_cast<int>(i));
        out += "\r\n";
    }
    return out;
}

}  // namespace bf::artgen
