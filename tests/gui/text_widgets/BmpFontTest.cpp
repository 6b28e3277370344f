// Bitmap fonts: metrics parsing, measuring, umlaut conversion and layout read back as pixels.
#include "FixtureFont.h"
#include "gui/toolkit/DrawContext.h"
#include "gui/widgets/BmpFont.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bf {
namespace {

using namespace bf::test;

SharedPointer<CBmpFont> fontWith(const std::string& metrics)
{
    // Builds a font from metrics held in memory instead of a resource. The size is passed
    // explicitly, so the text may contain a zero byte or lack a terminator.
    return makeOwned<CBmpFont>("tw_font.png", metrics.data(),
                               static_cast<uint32_t>(metrics.size()));
}

// Which glyph covers a pixel: its character code, or 0 for an untouched pixel.
int glyphAt(const CBitmap& picture, int x, int y)
{
    return fixtureGlyphOf(picture.getPixel(x, y));
}

SharedPointer<CBitmap> drawText(CBmpFont& font, const char* text, const CRect& layout,
                                int32_t alignment = CBmpFont::kAlignTop,
                                CPoint start = CPoint(-1, -1), int32_t length = -1)
{
    // A negative x means no start point was given; the layout's top-left is used instead.
    if (start.x < 0)
        start = layout.getTopLeft();
    // The picture is always 60x60, so anything drawn outside it is lost, whatever the layout.
    return renderBitmap(60, 60, [&](CDrawContext& context) {
        font.drawString(text, &context, start, layout, alignment, length);
    });
}

TEST(BmpFontMetrics, ReadsEveryGlyphOfTheShippedLayout)
{
    auto font = makeOwned<CBmpFont>("tw_font.png", "tw_font.png.gdr");
    // 96 records cover codes 32 to 127, so 127 has a glyph and codes below 32 or from 128 on have
    // none.
    EXPECT_EQ(font->getParsedCount(), 96);
    EXPECT_FALSE(font->isIncomplete());
    EXPECT_EQ(font->getLineHeight(), 9);
    const CharRect& a = font->glyphOf('A');
    EXPECT_EQ(a.x, 1);
    // fixtureTop gives the row where the fixture picture draws that character.
    EXPECT_EQ(a.y, fixtureTop('A'));
    EXPECT_EQ(a.width, 7);
    EXPECT_EQ(a.height, 9);
    EXPECT_EQ(font->glyphOf(127).width, 5);
    // Codes without a glyph record: below 32 and beyond the 96 parsed.
    EXPECT_EQ(font->glyphOf('\t').width, 0);
    EXPECT_EQ(font->glyphOf(0xFC).width, 0);
}

// Entries must come in index order. After *0 to *4, a *5 is kept, but a *6 stops the table there,
// so the *7 after it is never read.
TEST(BmpFontMetrics, AnOutOfSequenceLineEndsTheTable)
{
    // Two spaces follow the count, so the header line is 13 characters long.
    std::string text = "numchr 96  \r\n";
    for (int i = 0; i < 5; ++i)
        text += fixtureGlyphLine(i, 1, fixtureTop(32 + i), 5, fixtureTop(32 + i) + 9, "x");
    CCharPos accepted;
    const std::string good = text + fixtureGlyphLine(5, 1, 56, 5, 65, "%");
    accepted.setText(good.data(), static_cast<uint32_t>(good.size()));
    EXPECT_EQ(accepted.parse(), CCharPos::kParseOk);
    EXPECT_EQ(accepted.getParsedCount(), 6);
    // Only 6 of the 96 declared entries are present, so the table counts as incomplete.
    EXPECT_TRUE(accepted.isIncomplete());  // 96 declared

    CCharPos skipped;
    const std::string bad =
        text + fixtureGlyphLine(6, 1, 56, 5, 65, "%") + fixtureGlyphLine(7, 1, 67, 5, 76, "&");
    skipped.setText(bad.data(), static_cast<uint32_t>(bad.size()));
    EXPECT_EQ(skipped.parse(), CCharPos::kParseOk);
    EXPECT_EQ(skipped.getParsedCount(), 5);
    EXPECT_TRUE(skipped.isIncomplete());
    // The unread glyph 5 measures 0 wide, like any code without a record.
    EXPECT_EQ(skipped.glyph(5).width, 0);
    EXPECT_EQ(skipped.glyph(4).width, 5);
}

TEST(BmpFontMetrics, AStarInsideACommentIsNoEntry)
{
    // Were the comment's '*' an entry, glyph 1 would read 9 9 9 9.
    const std::string text =
        "numchr 2\r\n*0 0001 0001 0004 0010 //*1 9 9 9 9\r\n"
        "*1 0001 0012 0003 0021 //!\r\n";
    CCharPos pos;
    pos.setText(text.data(), static_cast<uint32_t>(text.size()));
    EXPECT_EQ(pos.parse(), CCharPos::kParseOk);
    EXPECT_FALSE(pos.isIncomplete());
    // From corners (1, 12) and (3, 21): x 1, y 12, width 3 − 1 + 1 = 3.
    EXPECT_EQ(pos.glyph(1).x, 1);
    EXPECT_EQ(pos.glyph(1).y, 12);
    EXPECT_EQ(pos.glyph(1).width, 3);
}

// One damaged table: name becomes the test's name; result, glyphs and incomplete are the expected
// parse code, record count and flag.
struct BadMetrics
{
    const char* name;
    std::string text;
    int32_t result;
    int32_t glyphs;
    bool incomplete;
};

class BmpFontBadMetrics : public ::testing::TestWithParam<BadMetrics>
{};

TEST_P(BmpFontBadMetrics, KeepsWhatItCouldRead)
{
    const BadMetrics& c = GetParam();
    auto font = fontWith(c.text);
    EXPECT_EQ(font->parse(), c.result);
    EXPECT_EQ(font->getParsedCount(), c.glyphs);
    EXPECT_EQ(font->isIncomplete(), c.incomplete);
    // Whatever was read, measuring and drawing stay inside the table.
    font->stringWidth("A1 \xFC\x7F");
    for (int32_t alignment : {0, 1, 2})
        drawText(*font, "A1 \xFC\x7F\r\nx", CRect(0, 0, 50, 50), alignment);
}

std::string truncatedAfter(const std::string& text, const std::string& marker)
{
    // Keeps the text up to the end of the first occurrence of marker and drops the rest.
    return text.substr(0, text.find(marker) + marker.size());
}

// substr(13) drops the 13-character header. A huge count still reads all 96 lines but flags the
// table incomplete. An entry cut anywhere before its comment is dropped: the cut at glyph 49 keeps
// 0 to 48, so 49 records. Reaching the '/' keeps glyph 49, so 50. A zero byte ends the text even
// though the full table follows it, so 11 records remain. An entry on the header line is not read,
// and reversed corners still count as one record.
INSTANTIATE_TEST_SUITE_P(
    Cases, BmpFontBadMetrics,
    ::testing::Values(
        BadMetrics{"Empty", "", CCharPos::kParseNoHeader, 0, false},
        BadMetrics{"ShortHeader", "numch", CCharPos::kParseNoHeader, 0, false},
        BadMetrics{"NoHeader", fixtureMetrics().substr(13), CCharPos::kParseNoHeader, 0, false},
        BadMetrics{"UpperCaseHeader", "NUMCHR 96\r\n", CCharPos::kParseNoHeader, 0, false},
        BadMetrics{"ZeroGlyphs", fixtureMetrics(false, 96, 0), CCharPos::kParseNoGlyphs, 0, false},
        // Without a count the first number is the entry's index 0.
        BadMetrics{"NoCount", "numchr\r\n*0 0001 0001 0004 0010 // \r\n", CCharPos::kParseNoGlyphs,
                   0, false},
        BadMetrics{"TenThousandGlyphs", fixtureMetrics(false, 96, 10000), CCharPos::kParseOk, 96,
                   true},
        BadMetrics{"HugeCount", "numchr 99999999999999999999\r\n" + fixtureMetrics().substr(13),
                   CCharPos::kParseOk, 96, true},
        BadMetrics{"FewerLinesThanDeclared", fixtureMetrics(false, 40, 96), CCharPos::kParseOk, 40,
                   true},
        // Cut right after glyph 49's last number: the line must go on to its comment.
        BadMetrics{"TruncatedAfterNumbers",
                   truncatedAfter(fixtureMetrics(), "*49 0001 0540 0005 0549"), CCharPos::kParseOk,
                   49, true},
        BadMetrics{"TruncatedMidNumber", truncatedAfter(fixtureMetrics(), "*49 0001 05"),
                   CCharPos::kParseOk, 49, true},
        BadMetrics{"TruncatedInComment",
                   truncatedAfter(fixtureMetrics(), "*49 0001 0540 0005 0549 /"),
                   CCharPos::kParseOk, 50, true},
        BadMetrics{"ZeroByteEndsTheText",
                   truncatedAfter(fixtureMetrics(), "*10 0001 0111 0005 0120 //*\r\n") +
                       std::string(1, '\0') + fixtureMetrics().substr(13),
                   CCharPos::kParseOk, 11, true},
        BadMetrics{"EntryWithoutLineEnd", "numchr 2 *0 0001 0001 0004 0010 // \r\n",
                   CCharPos::kParseOk, 0, true},
        // A line step beyond int32 once scaled by 1.25 (regression: undefined conversion).
        BadMetrics{"HugeLineHeight", "numchr 1\r\n*0 0001 0000 0004 4000000000 // \r\n",
                   CCharPos::kParseOk, 1, false},
        BadMetrics{"ReversedCorners", "numchr 1\r\n*0 0009 0020 0001 0010 // \r\n",
                   CCharPos::kParseOk, 1, false}),
    [](const ::testing::TestParamInfo<BadMetrics>& p) { return std::string(p.param.name); });

TEST(BmpFontMetrics, MissingOrOversizedResourceLoadsNothing)
{
    auto missing = makeOwned<CBmpFont>("tw_font.png", "tw_no_such.gdr");
    // A missing resource leaves no text, so parsing reports kParseNoText and every metric is 0.
    EXPECT_EQ(missing->getText(), nullptr);
    EXPECT_EQ(missing->parse(), CCharPos::kParseNoText);
    EXPECT_EQ(missing->getLineHeight(), 0);
    EXPECT_EQ(missing->stringWidth("A1"), 0);

    const std::string path = ::testing::TempDir() + "tw_oversized.gdr";
    std::string text = fixtureMetrics();
    // Padded with spaces to one byte over the limit; the table itself is unchanged.
    text.resize(CBmpFont::kMaxMetricsLength + 1, ' ');
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    // A file stands in for a resource when its name starts with the path separator (on
    // Windows the path follows it).
    const std::string name = path.front() == '/' ? path : "\\" + path;
    auto oversized = makeOwned<CBmpFont>("tw_font.png", name.c_str());
    EXPECT_EQ(oversized->getText(), nullptr);
    // The length is still reported although the text is withheld.
    EXPECT_EQ(oversized->getLength(), CBmpFont::kMaxMetricsLength + 1);
    EXPECT_EQ(oversized->parse(), CCharPos::kParseNoText);

    // Exactly kMaxMetricsLength bytes is accepted, and the trailing spaces do not disturb the 96
    // entries.
    text.resize(CBmpFont::kMaxMetricsLength);
    f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    auto fits = makeOwned<CBmpFont>("tw_font.png", name.c_str());
    EXPECT_EQ(fits->getParsedCount(), 96);
    std::remove(path.c_str());
}

TEST(BmpFontMeasure, SumsGlyphWidthsOfTheFirstCharacters)
{
    auto hi = makeOwned<CBmpFont>("tw_font.png", "tw_font.png.gdr");
    auto eq = makeOwned<CBmpFont>("tw_font.png", "tw_eqnum.png.gdr");
    // 'A' is 7 wide, so '1' is 4 in this layout; the equal-number layout gives the same pair 13.
    EXPECT_EQ(hi->stringWidth("A1"), 11);
    EXPECT_EQ(eq->stringWidth("A1"), 13);
    // Only the first two characters are measured: 7 + 4 = 11.
    EXPECT_EQ(hi->stringWidth("A1A", 2), 11);
    EXPECT_EQ(hi->stringWidth("A1A", 0), 0);
    // A length beyond the text stops at the terminator: 7 + 4 + 7 = 18.
    EXPECT_EQ(hi->stringWidth("A1A", 99), 18);
    EXPECT_EQ(hi->stringWidth(nullptr), 0);
    // Measured as passed: the Latin-1 umlaut has no glyph, the pair \r\n neither.
    EXPECT_EQ(hi->stringWidth("A\xFC\r\n"), 7);
    // A buffer without a terminator is read no further than n.
    const std::vector<char> unterminated = {'A', '1', 'A'};
    EXPECT_EQ(hi->stringWidth(unterminated.data(), 3), 18);
}

struct Conversion
{
    const char* name;
    std::string in;
    std::string out;
};

class BmpFontConversion : public ::testing::TestWithParam<Conversion>
{};

TEST_P(BmpFontConversion, TurnsUmlautsIntoTwoLetters)
{
    auto font = makeOwned<CBmpFont>("tw_font.png", "tw_font.png.gdr");
    const Conversion& c = GetParam();
    // The size is passed so the bytes are converted as given, including any byte a C string would
    // cut short.
    EXPECT_EQ(std::string(font->convertText(c.in.data(), static_cast<int32_t>(c.in.size()))),
              c.out);
}

// A lone lead byte is copied unchanged, whether a valid pair follows it or it ends the text; only
// complete pairs are converted.
INSTANTIATE_TEST_SUITE_P(
    Cases, BmpFontConversion,
    ::testing::Values(Conversion{"Utf8", "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC",
                                 "AeOeUeaeoeue"},
                      Conversion{"Latin1", "\xC4\xD6\xDC\xE4\xF6\xFC", "AeOeUeaeoeue"},
                      Conversion{"SharpSWithoutGlyphIsLeftOut", "Gr\xC3\xB6\xC3\x9F", "Groe"},
                      Conversion{"LeadByteBeforeAnotherPair", "\xC3\xC3\xA4",
                                 "\xC3"
                                 "ae"},
                      Conversion{"LeadByteAtTheEnd", "x\xC3", "x\xC3"},
                      Conversion{"Ascii", "Bars 1-8", "Bars 1-8"}),
    [](const ::testing::TestParamInfo<Conversion>& p) { return std::string(p.param.name); });

TEST(BmpFontConversion, NullAndUnterminatedInput)
{
    auto font = makeOwned<CBmpFont>("tw_font.png", "tw_font.png.gdr");
    // Null input gives an empty string, not a null pointer.
    EXPECT_STREQ(font->convertText(nullptr), "");
    const std::vector<char> unterminated = {'\xFC', 'b', 'c'};
    // Only two bytes are read, so the 'c' after them never appears.
    EXPECT_STREQ(font->convertText(unterminated.data(), 2), "ueb");
    // A longer text grows the buffer; a shorter one reuses it.
    const std::string longer(300, '\xE4');
    // Each of the 300 bytes becomes two letters: 600.
    EXPECT_EQ(std::string(font->convertText(longer.c_str())).size(), 600u);
    // The reused buffer ends right after the shorter text, with nothing left from the 600 letters
    // before it.
    EXPECT_STREQ(font->convertText("a"), "a");
}

TEST(BmpFontDraw, UmlautsDrawAsTwoLettersAndSharpSAsNothing)
{
    auto font = makeOwned<CBmpFont>("tw_font.png", "tw_font.png.gdr");
    // "Größe" in UTF-8, then a marker.
    auto picture = drawText(*font,
                            "Gr\xC3\xB6\xC3\x9F"
                            "e|",
                            CRect(0, 0, 60, 20));
    // These letters are 5 pixels wide in the fixture font, so letter i starts at x = 5i. Rows 1
    // and 10 are a top-aligned line's first and last rows.
    const char expected[] = "Groee|";
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(glyphAt(*picture, i * 5, 1), expected[i]) << "at " << i;
        EXPECT_EQ(glyphAt(*picture, i * 5 + 4, 10), expected[i]) << "at " << i;
    }
    // The six letters cover x 0 to 29, so x 30 is empty.
    EXPECT_EQ(glyphAt(*picture, 30, 5), 0);

    auto latin = drawText(*font, "\xFC", CRect(0, 0, 60, 20));
    // The Latin-1 byte is converted too and drawn as two letters.
    EXPECT_EQ(glyphAt(*latin, 0, 5), 'u');
    EXPECT_EQ(glyphAt(*latin, 5, 5), 'e');
}

TEST(BmpFontDraw, AlignmentPlacesTheGlyphRow)
{
    auto font = makeOwned<CBmpFont>("tw_font.png", "tw_font.png.gdr");
    // Top: one pixel below the start point.
    auto top = drawText(*font, "A", CRect(0, 0, 51, 20), CBmpFont::kAlignTop);
    // At the top the glyph covers rows 1 to 10, one row more than the line height of 9.
    EXPECT_EQ(glyphAt(*top, 0, 0), 0);
    EXPECT_EQ(glyphAt(*top, 0, 1), 'A');
    EXPECT_EQ(glyphAt(*top, 0, 10), 'A');
    EXPECT_EQ(glyphAt(*top, 0, 11), 0);
    // Middle of a 20-pixel rectangle with line height 9: int(5.5) + 1 = 6.
    auto middle = drawText(*font, "A", CRect(0, 0, 51, 20), CBmpFont::kAlignMiddle);
    EXPECT_EQ(glyphAt(*middle, 0, 5), 0);
    EXPECT_EQ(glyphAt(*middle, 0, 6), 'A');
    EXPECT_EQ(glyphAt(*middle, 0, 15), 'A');
    EXPECT_EQ(glyphAt(*middle, 0, 16), 0);
    // Centred: (51 − 7) / 2 = 22 to the right as well.
    auto centred = drawText(*font, "A", CRect(0, 0, 51, 20), CBmpFont::kAlignCentred);
    // 'A' is 7 wide, so it covers columns 22 to 28.
    EXPECT_EQ(glyphAt(*centred, 21, 10), 0);
    EXPECT_EQ(glyphAt(*centred, 22, 10), 'A');
    EXPECT_EQ(glyphAt(*centred, 28, 10), 'A');
    EXPECT_EQ(glyphAt(*centred, 29, 10), 0);
    // The start point counts, not the rectangle's top-left.
    auto shifted = drawText(*font, "A", CRect(0, 0, 51, 20), CBmpFont::kAlignMiddle, CPoint(10, 4));
    // With the start point (10, 4), the glyph begins at x 10, not at the rectangle's left edge.
    EXPECT_EQ(glyphAt(*shifted, 10, 10), 'A');
    EXPECT_EQ(glyphAt(*shifted, 9, 10), 0);
}

TEST(BmpFontDraw, ClipStopsWhereWrapContinuesOnTheNextLine)
{
    // B at 0, C at 5, D at 10; then 15 + 5 reaches the right edge 20.
    for (bool clip : {true, false}) {
        auto font = makeOwned<CBmpFont>("tw_font.png", "tw_font.png.gdr");
        font->setClip(clip);
        auto picture = drawText(*font, "BCDEF", CRect(0, 0, 20, 40));
        EXPECT_EQ(glyphAt(*picture, 10, 5), 'D');
        EXPECT_EQ(glyphAt(*picture, 15, 5), 0);
        // The next line starts one line height (9) lower: rows 10..19.
        EXPECT_EQ(glyphAt(*picture, 0, 15), clip ? 0 : 'E') << "clip " << clip;
        EXPECT_EQ(glyphAt(*picture, 5, 15), clip ? 0 : 'F') << "clip " << clip;
    }
}

TEST(BmpFontDraw, ALineEndPairIsOneBreak)
{
    auto font = makeOwned<CBmpFont>("tw_font.png", "tw_font.png.gdr");
    // A break goes back to the rectangle's left edge, int(9 × 1.25) = 11 lower.
    const CRect layout(0, 0, 50, 60);
    // Each two-byte pair, in either order and even when both bytes are the same, is one break, the
    // same as a single \n.
    for (const char* text : {"a\r\nb", "a\n\nb", "a\r\rb", "a\n\rb", "a\nb"}) {
        auto picture = drawText(*font, text, layout, CBmpFont::kAlignTop, CPoint(5, 0));
        EXPECT_EQ(glyphAt(*picture, 5, 5), 'a');
        // After the break, 'b' starts at x 0 even though 'a' started at x 5.
        EXPECT_EQ(glyphAt(*picture, 0, 12), 'b');
        EXPECT_EQ(glyphAt(*picture, 0, 21), 'b');
        EXPECT_EQ(glyphAt(*picture, 0, 23), 0);
    }
    // A pair followed by a single \n makes two breaks, 11 + 11 lower, so 'b' starts at row 23 and
    // row 12 stays empty.
    auto twice = drawText(*font, "a\n\n\nb", layout);
    EXPECT_EQ(glyphAt(*twice, 0, 12), 0);
    EXPECT_EQ(glyphAt(*twice, 0, 23), 'b');
}

TEST(BmpFontDraw, LengthLimitsAndUnknownCodesDrawNothingExtra)
{
    auto font = makeOwned<CBmpFont>("tw_font.png", "tw_font.png.gdr");
    const std::vector<char> unterminated = {'A', 'B', 'C'};
    auto picture = drawText(*font, unterminated.data(), CRect(0, 0, 60, 20), CBmpFont::kAlignTop,
                            CPoint(0, 0), 2);
    // With length 2, A covers x 0 to 6 and B starts at 7; C at 12 is never drawn.
    EXPECT_EQ(glyphAt(*picture, 0, 5), 'A');
    EXPECT_EQ(glyphAt(*picture, 7, 5), 'B');
    EXPECT_EQ(glyphAt(*picture, 12, 5), 0);
    // Tabs and bytes without glyphs take no room.
    auto gaps = drawText(*font,
                         "\t\x80\xFF"
                         "B",
                         CRect(0, 0, 60, 20));
    EXPECT_EQ(glyphAt(*gaps, 0, 5), 'B');
    // Without a context the layout runs but draws nothing.
    font->drawString("ABC", nullptr, CPoint(0, 0), CRect(0, 0, 60, 20));
}

#ifdef BF_TW_REAL_FONTS
TEST(BmpFontRealMetrics, TheEditorsFontsParse)
{
    auto hi = makeOwned<CBmpFont>("FontHi.png", "FontHi.png.gdr");
    EXPECT_TRUE(hi->isLoaded());
    // The editor's layouts hold 224 records, 128 more than the test layout.
    EXPECT_EQ(hi->getParsedCount(), 224);
    EXPECT_FALSE(hi->isIncomplete());
    EXPECT_EQ(hi->getLineHeight(), 9);
    EXPECT_EQ(hi->stringWidth("A1"), 11);

    auto eq = makeOwned<CBmpFont>("FontHi.png", "FontEqNum.png.gdr");
    EXPECT_EQ(eq->getParsedCount(), 224);
    EXPECT_EQ(eq->stringWidth("A1"), 13);

    auto big = makeOwned<CBmpFont>("FontHi.png", "bigfont.png.gdr");
    EXPECT_EQ(big->getParsedCount(), 224);
    EXPECT_FALSE(big->isIncomplete());
    // The big font's line height of 13 sets its line breaks at int(13 × 1.25) = 16.
    EXPECT_EQ(big->getLineHeight(), 13);
}
#endif

}  // namespace
}  // namespace bf
