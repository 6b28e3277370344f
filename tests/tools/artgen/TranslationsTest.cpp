// The translation table's reader, and text fitting: words shrink to fit their box, and text
// that cannot fit is reported instead of being drawn cut off.
#include "tools/artgen/Canvas.h"
#include "tools/artgen/Painters.h"
#include "tools/artgen/Strings.h"
#include "tools/artgen/Typography.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <utility>

namespace bf::artgen {
namespace {

// Two complete entries; the escaped \\n in the source is a backslash and an n in the table, which
// the reader turns into a line break.
const char* const kGood =
    "# comment\n"
    "[button.ok]\n"
    "en = OK\nde = OK\nfr = OK\nit = OK\nes = Aceptar\npt = OK\n"
    "\n"
    "[two.lines]\n"
    "en = one\\ntwo\nde = eins\\nzwei\nfr = un\\ndeux\nit = uno\\ndue\nes = uno\\ndos\n"
    "pt = um\\ndois\n";

TEST(Translations, ReadsEveryLanguageOfEveryEntry)
{
    Strings strings;
    std::string error;
    ASSERT_TRUE(strings.parse(kGood, error)) << error;
    EXPECT_EQ(strings.size(), 2u);
    // Only es differs for button.ok, so the text must be picked per language line.
    EXPECT_EQ(strings.get("button.ok", Lang::Es), "Aceptar");
    EXPECT_EQ(strings.get("button.ok", Lang::Pt), "OK");
    EXPECT_EQ(strings.get("two.lines", Lang::De), "eins\nzwei");
    EXPECT_FALSE(strings.has("button.cancel"));
    // An unknown key gives an empty string rather than a failure.
    EXPECT_EQ(strings.get("button.cancel", Lang::En), "");
}

TEST(Translations, RejectsMalformedTablesNamingTheLine)
{
    const std::string complete = "en = a\nde = a\nfr = a\nit = a\nes = a\npt = a\n";
    struct Case
    {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"[k]\nen = a\nde = a\nfr = a\nit = a\nes = a\n", "line 1: [k] has no 'pt' text"},
        {"[k]\n" + complete + "[k]\n" + complete, "line 8: [k] appears twice"},
        {"[k]\nxx = a\n", "line 2: unknown language 'xx'"},
        {"en = a\n", "line 1: expected"},
        {"[k]\nen =\n", "line 2: empty text"},
        {"[k]\nen = a\nen = b\n", "line 3: 'en' given twice"},
        {"[k\n", "line 1: malformed key"},
    };
    for (const Case& c : cases) {
        Strings strings;
        std::string error;
        EXPECT_FALSE(strings.parse(c.text, error)) << c.text;
        // Each case checks only that the message contains its text, so the wording around it may
        // vary.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

class TextFitting : public ::testing::Test
{
protected:
    // Every fitting test needs the faces loaded, and a failed load stops the test with the
    // reader's error.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(fonts_.load(BF_DEJAVU_DIR, error)) << error;
    }
    FontLibrary fonts_;
    Report report_;
    // A 200 by 100 canvas for the tests that draw and measure with its Cairo context.
    Canvas canvas_{200, 100};
};

TEST_F(TextFitting, ALineShrinksUntilItFitsItsBox)
{
    const TextPainter text(fonts_, report_);
    const std::string words = "Einstellungen";
    const double natural = text.width(canvas_.cr(), {Face::Sans, 14}, words);
    // The box is 85% of the line's natural width at size 14, so the size must drop below 14.
    const Rect box{0, 0, natural * 0.85, 20};
    const Font used =
        text.line(canvas_.cr(), words, box, {Face::Sans, 14}, {1, 1, 1, 1}, Align::Left);
    EXPECT_FALSE(report_.failed()) << report_.message();
    // line() returns the font it finally used, which is measured again below.
    EXPECT_LT(used.size, 14);
    EXPECT_GE(used.size, kMinTextSize);
    EXPECT_LE(text.width(canvas_.cr(), used, words), box.w);
}

TEST_F(TextFitting, TextThatCannotFitIsReported)
{
    const TextPainter text(fonts_, report_);
    text.line(canvas_.cr(), "Schließempfindlichkeit", {0, 0, 40, 20}, {Face::Sans, 12},
              {1, 1, 1, 1}, Align::Left);
    ASSERT_TRUE(report_.failed());
    EXPECT_NE(report_.message().find("Schließempfindlichkeit"), std::string::npos);

    // A fresh report, so the paragraph's failure cannot be masked by the line's earlier one.
    Report second;
    const TextPainter other(fonts_, second);
    other.paragraph(canvas_.cr(), "a paragraph far too long for four lines of a small box",
                    {0, 0, 60, 30}, {Face::Sans, 12}, {1, 1, 1, 1}, Align::Left);
    EXPECT_TRUE(second.failed());
}

TEST_F(TextFitting, ACharacterWithoutAGlyphIsReportedNotDropped)
{
    // Accented letters of every language are drawn; a character the face lacks (a CJK
    // ideograph) or a broken UTF-8 byte stops the run instead of drawing a gap or a box.
    const TextPainter text(fonts_, report_);
    text.line(canvas_.cr(), "Wähle Œuvre ñ ã ç «»", {0, 0, 200, 20}, {Face::Sans, 12}, {1, 1, 1, 1},
              Align::Left);
    EXPECT_FALSE(report_.failed()) << report_.message();
    // Each bad string gets a fresh Report, so one failure cannot stand in for the other.
    for (const char* bad : {"Taste \xE6\xBC\xA2", "W\xE4hle"}) {
        Report report;
        const TextPainter other(fonts_, report);
        other.paragraph(canvas_.cr(), bad, {0, 0, 200, 40}, {Face::Sans, 12}, {1, 1, 1, 1},
                        Align::Left);
        ASSERT_TRUE(report.failed()) << bad;
        EXPECT_NE(report.message().find("no glyph"), std::string::npos) << report.message();
    }
}

// Light text on the page's dark background; the pixels where two drawings differ clearly.
int clearlyDifferentPixels(const TextPainter& text, const std::string& a, const std::string& b,
                           Font font)
{
    Canvas first(120, 30), second(120, 30);
    // Each pair names a canvas and the text to draw on it; the structured binding copies only the
    // two pointers.
    for (auto [canvas, words] : {std::pair{&first, &a}, std::pair{&second, &b}}) {
        cairo_set_source_rgb(canvas->cr(), 0.1, 0.1, 0.12);
        cairo_paint(canvas->cr());
        text.line(canvas->cr(), *words, {0, 4, 120, 22}, font, kStartCaptionColour, Align::Left);
        // Flushing makes Cairo finish drawing before the pixel bytes are read directly.
        cairo_surface_flush(canvas->surface());
    }
    // Both canvases are 120 by 30 in the same format, so one stride serves both.
    const int stride = cairo_image_surface_get_stride(first.surface());
    const unsigned char* p = cairo_image_surface_get_data(first.surface());
    const unsigned char* q = cairo_image_surface_get_data(second.surface());
    int count = 0;
    for (int y = 0; y < 30; ++y) {
        // Steps through 4-byte pixels and compares the second byte of each; a difference above 120
        // out of 255 counts as clear.
        for (int x = 0; x < 120 * 4; x += 4)
            count += std::abs(int(p[y * stride + x + 1]) - int(q[y * stride + x + 1])) > 120;
    }
    return count;
}

TEST_F(TextFitting, UmlautDotsStandOutInTheFirstRunCaption)
{
    // "Wähle deine Sprache" once read "Wahle": the dots were too faint to see.
    const TextPainter text(fonts_, report_);
    // At least two pixels must change when the dots are removed.
    EXPECT_GE(clearlyDifferentPixels(text, "Wähle", "Wahle", kStartCaptionFont), 2);
    EXPECT_GE(clearlyDifferentPixels(text, "Português", "Portugues", kStartCaptionFont), 2);
}

TEST_F(TextFitting, ParagraphsWrapAtSpacesAndLineBreaks)
{
    const TextPainter text(fonts_, report_);
    // The limit is one unit wider than "one two", so that pair fits but adding "three" does not,
    // and the \n puts "four" on a line of its own.
    const auto lines = text.wrap(canvas_.cr(), "one two three\nfour", {Face::Sans, 12},
                                 text.width(canvas_.cr(), {Face::Sans, 12}, "one two") + 1);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "one two");
    EXPECT_EQ(lines[1], "three");
    EXPECT_EQ(lines[2], "four");
}

}  // namespace
}  // namespace bf::artgen
