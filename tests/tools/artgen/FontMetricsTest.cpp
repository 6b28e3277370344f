// The bitmap-font metrics read with the editor's parsing rules (number reading, entry search
// after a line break, index sequence), checked against the glyph strips they describe.
#include "tests/tools/artgen/ArtgenTestSupport.h"
#include "tools/artgen/Canvas.h"

#include <array>
#include <cairo.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bf::artgen::test {
namespace {

// One glyph's box in the strip as parse() fills it: x and y are its top-left corner, width counts
// both end columns, and height is the row distance from the top row to the bottom row.
struct GlyphRecord
{
    int x = 0, y = 0, width = 0, height = 0;
};

struct ParsedFont
{
    // 0 once the header and count were read, 2 when the text does not start with "numchr", 3 when
    // the count reads as zero, and -1 only if parse() never set it.
    int result = -1;
    // Set when entries stop before the count is reached, which happens when no further starred
    // line is found, an index is out of sequence, or the text ends right after an entry's numbers;
    // result is still 0 then.
    bool incomplete = false;
    // The number after "numchr"; no more than 256 entries are read, whatever it says.
    int declared = 0;
    // Stored in file order, which the index check ties to 0, 1, 2 ...; measure() treats index i as
    // character code 32 + i.
    std::vector<GlyphRecord> glyphs;
};

// The font parser's rules, step by step.
class MetricsParser
{
public:
    explicit MetricsParser(std::string text) : text_(std::move(text)) {}

    // Reads the header, then the count, then one entry per starred line; number() and findEntry()
    // share the cursor pos_, so each read starts where the previous one stopped.
    ParsedFont parse()
    {
        ParsedFont font;
        if (text_.compare(0, 6, "numchr") != 0) {
            font.result = 2;
            return font;
        }
        pos_ = 6;
        font.declared = number();
        if (font.declared == 0) {
            font.result = 3;
            return font;
        }
        // A count of 300 stops after 256 glyphs, while 224 stops after 224.
        const int limit = std::min(font.declared, 256);
        while (true) {
            if (!findEntry()) {
                font.incomplete = true;
                break;
            }
            // Each entry's first number must equal how many glyphs are already stored, so a
            // skipped or repeated index ends the read with incomplete set.
            if (number() != int(font.glyphs.size())) {
                font.incomplete = true;
                break;
            }
            const int x1 = number(), y1 = number(), x2 = number(), y2 = number();
            // Reaching the end while reading the fourth number means the entry may be cut off, so
            // it is dropped; the last entry needs some text after its y2.
            if (pos_ >= text_.size()) {
                font.incomplete = true;
                break;
            }
            // Width includes both columns but height does not: x1 3 and x2 8 give width 6, and y1
            // 12 and y2 21 give height 9.
            font.glyphs.push_back({x1, y1, x2 - x1 + 1, y2 - y1});
            if (int(font.glyphs.size()) == limit) {
                break;
            }
        }
        font.result = 0;
        return font;
    }

private:
    // Skips every non-digit, a minus sign included, then reads decimal digits; it returns 0 if the
    // text ends before any digit.
    int number()
    {
        while (pos_ < text_.size() && !std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            ++pos_;
        }
        int value = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            value = value * 10 + (text_[pos_++] - '0');
        }
        return value;
    }

    // lineBreak starts false on each call, so a '*' on the same line as the previous entry's
    // numbers is skipped; after any \r or \n the next '*' counts, and the cursor stays just past
    // it.
    bool findEntry()
    {
        bool lineBreak = false;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '\r' || c == '\n') {
                lineBreak = true;
            } else if (c == '*' && lineBreak) {
                return true;
            }
        }
        return false;
    }

    std::string text_;
    size_t pos_ = 0;
};

ParsedFont parseResource(const std::string& name)
{
    const auto bytes = resource(name, "TEXT");
    return MetricsParser(std::string(bytes.begin(), bytes.end())).parse();
}

// Sums each character's glyph width at index code - 32; a character below 32 or beyond the last
// glyph makes at() throw std::out_of_range.
int measure(const ParsedFont& font, const std::string& text)
{
    int width = 0;
    for (unsigned char c : text) {
        width += font.glyphs.at(c - 32).width;
    }
    return width;
}

struct FontCase
{
    const char* metrics;
    const char* strip;
    // Expected glyph count, glyph height, and the allowed range of glyph widths for the font.
    int count, height, minWidth, maxWidth;
};

class FontMetrics : public ::testing::TestWithParam<FontCase>
{};

TEST_P(FontMetrics, ParseIntoGlyphsOneAboveTheOtherInsideTheStrip)
{
    const FontCase& c = GetParam();
    const auto text = resource(c.metrics, "TEXT");
    ASSERT_FALSE(text.empty()) << c.metrics;
    // Two spaces and a carriage return follow the count, as in "numchr 224  \r".
    const std::string header = "numchr " + std::to_string(c.count) + "  \r";
    EXPECT_EQ(std::string(text.begin(), text.begin() + header.size()), header);
    const ParsedFont font = parseResource(c.metrics);
    EXPECT_EQ(font.result, 0);
    EXPECT_FALSE(font.incomplete);
    ASSERT_EQ(int(font.glyphs.size()), c.count);

    const PngSize strip = pngSize(resource(c.strip));
    ASSERT_TRUE(strip.valid);
    for (int i = 0; i < c.count; ++i) {
        const GlyphRecord& g = font.glyphs[i];
        SCOPED_TRACE(std::string(c.metrics) + " glyph " + std::to_string(i));
        EXPECT_EQ(g.height, c.height);
        // With height 9, each glyph starts 11 rows below the one before it: glyph 0 at y 1 and
        // glyph 3 at y 34.
        EXPECT_EQ(g.y, 1 + (c.height + 2) * i);  // 1 pixel between glyphs
        EXPECT_GE(g.width, c.minWidth);
        EXPECT_LE(g.width, c.maxWidth);
        EXPECT_GE(g.x, 0);
        EXPECT_LE(g.x + g.width, strip.width);
        // The bottom row, y + height, lies inside the strip only when this sum is at most the
        // strip's height.
        EXPECT_LE(g.y + g.height + 1, strip.height);
    }
}

// The equal-digit metrics describe a strip of FontHi's size, so both cases take their limits from
// FontHi.png.
INSTANTIATE_TEST_SUITE_P(
    ShippedFonts, FontMetrics,
    ::testing::Values(FontCase{"FontHi.png.gdr", "FontHi.png", 224, 9, 2, 10},
                      FontCase{"FontEqNum.png.gdr", "FontHi.png", 224, 9, 2, 10},
                      FontCase{"bigfont.png.gdr", "bigfont.png", 224, 13, 3, 13}));

TEST(FontMetrics, EqualDigitsDifferOnlyInTheDigitBoxes)
{
    const ParsedFont hi = parseResource("FontHi.png.gdr");
    const ParsedFont eq = parseResource("FontEqNum.png.gdr");
    ASSERT_EQ(hi.glyphs.size(), eq.glyphs.size());
    for (size_t i = 0; i < hi.glyphs.size(); ++i) {
        // Indices 16 to 25 are therefore the digits '0' to '9'.
        const int code = 32 + int(i);
        const GlyphRecord& a = hi.glyphs[i];
        const GlyphRecord& b = eq.glyphs[i];
        if (code >= '0' && code <= '9') {
            EXPECT_EQ(b.width, 6) << char(code);
            // The equal-width box still holds the whole glyph.
            EXPECT_LE(b.x, a.x) << char(code);
            // The right-edge check allows one column of slack against the proportional box.
            EXPECT_GE(b.x + b.width, a.x + a.width - 1) << char(code);
        } else {
            EXPECT_EQ(a.x, b.x) << code;
            EXPECT_EQ(a.width, b.width) << code;
        }
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.height, b.height);
    }
    // 'A' is 7 wide in both fonts; '1' is 4 wide in the proportional font and 6 in the equal-digit
    // one.
    EXPECT_EQ(measure(hi, "A1"), 7 + 4);
    EXPECT_EQ(measure(eq, "A1"), 7 + 6);
    EXPECT_EQ(eq.glyphs['1' - 32].x, 0);
    // With every digit box 6 wide, a last column of 6 puts '9' at x 1.
    EXPECT_EQ(eq.glyphs['9' - 32].x + eq.glyphs['9' - 32].width - 1, 6);
}

TEST(FontMetrics, StarLineCommentDoesNotStartAnEntry)
{
    const auto text = resource("FontHi.png.gdr", "TEXT");
    const std::string s(text.begin(), text.end());
    EXPECT_NE(s.find("*10 "), std::string::npos);
    EXPECT_NE(s.find(" //*\r\n"), std::string::npos);  // glyph 10 is '*', its own comment
    // If the comment's '*' were taken as an entry start, the next number read would not match the
    // expected index, and parsing would stop short of 224.
    EXPECT_EQ(parseResource("FontHi.png.gdr").glyphs.size(), 224u);
}

// Alpha of a pixel of a decoded strip.
struct Strip
{
    explicit Strip(const std::string& name)
    {
        const auto bytes = resource(name);
        surface = decodePng(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    ~Strip() { cairo_surface_destroy(surface); }
    // Reads the fourth byte of the 4-byte pixel at (x, y), stepping rows by the surface's stride;
    // nothing checks that x and y lie inside the image.
    int alpha(int x, int y) const
    {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return data[y * cairo_image_surface_get_stride(surface) + x * 4 + 3];
    }
    cairo_surface_t* surface = nullptr;
};

TEST(FontMetrics, InkStaysInsideEachGlyphsRowAndTheLastGlyphIsABlock)
{
    const ParsedFont font = parseResource("FontHi.png.gdr");
    for (const char* image : {"FontHi.png", "FontLow.png", "FontHi_Grooves.png", "FontWhite.png"}) {
        Strip strip(image);
        ASSERT_NE(strip.surface, nullptr) << image;
        const int width = cairo_image_surface_get_width(strip.surface);
        const int height = cairo_image_surface_get_height(strip.surface);
        // Rows between glyphs (y1 - 1 of every glyph) stay empty.
        for (const GlyphRecord& g : font.glyphs) {
            for (int x = 0; x < width; ++x) {
                // ASSERT stops at the first inked pixel, so a bad strip reports one row rather
                // than hundreds.
                ASSERT_EQ(strip.alpha(x, g.y - 1), 0) << image << " row " << g.y - 1;
            }
        }
        EXPECT_LE(font.glyphs.back().y + 10, height);
        const GlyphRecord& block = font.glyphs[95];
        EXPECT_EQ(strip.alpha(block.x + block.width / 2, block.y + block.height / 2), 255) << image;
        // A visible letter has ink inside its box.
        const GlyphRecord& a = font.glyphs['A' - 32];
        int ink = 0;
        // The row loop includes y + height, because height is y2 - y1 and the bottom row y2
        // belongs to the glyph.
        for (int y = a.y; y <= a.y + a.height; ++y) {
            for (int x = a.x; x < a.x + a.width; ++x) {
                // Only pixels with alpha above 128 count as ink, so faint edge pixels are left
                // out.
                ink += strip.alpha(x, y) > 128;
            }
        }
        EXPECT_GT(ink, 8) << image;
    }
}

}  // namespace
}  // namespace bf::artgen::test
