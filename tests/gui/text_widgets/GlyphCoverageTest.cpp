// Every letter of the six interface languages reaches the screen: the fonts draw UTF-8 text as
// the glyphs of its characters (no letter lost, none turned into two), long names end in "…",
// and every translated word has a glyph in every bitmap font of the editor and in the face the
// toolkit's own text drawing uses.
#include "FixtureFont.h"
#include "gui/toolkit/DrawContext.h"
#include "gui/widgets/BmpFont.h"
#include "gui/widgets/GlyphCodes.h"

#ifndef _WIN32
#include <cairo.h>
#endif
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bf {
namespace {

using namespace bf::test;

SharedPointer<CBmpFont> latinFont()
{
    return makeOwned<CBmpFont>("tw_font.png", "tw_latin.png.gdr");
}

// The glyph codes a drawn line shows, left to right, read back from the fixture's colours.
std::vector<int> drawnCodes(CBmpFont& font, const std::string& text)
{
    auto picture = renderBitmap(400, 20, [&](CDrawContext& context) {
        font.drawString(text.c_str(), &context, CPoint(0, 0), CRect(0, 0, 400, 20));
    });
    // Glyph after glyph, each as wide as FixtureFont makes it.
    std::vector<int> glyphs;
    for (int x = 0; x < 400;) {
        const int code = fixtureGlyphOf(picture->getPixel(x, 5));
        if (code == 0)
            break;
        glyphs.push_back(code);
        x += fixtureWidth(code);
    }
    return glyphs;
}

struct Drawn
{
    const char* name;
    std::string text;
    std::vector<int> codes;
};

class BmpFontCharacters : public ::testing::TestWithParam<Drawn>
{};

TEST_P(BmpFontCharacters, DrawAsTheirOwnGlyphs)
{
    auto font = latinFont();
    const Drawn& d = GetParam();
    EXPECT_EQ(drawnCodes(*font, d.text), d.codes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BmpFontCharacters,
    ::testing::Values(
        // The caption of the first-run screen kept its "ä".
        Drawn{"GermanUmlautAndSharpS",
              "W\xC3\xA4hle Gr\xC3\xB6\xC3\x9F"
              "e",
              {'W', 0xE4, 'h', 'l', 'e', ' ', 'G', 'r', 0xF6, 0xDF, 'e'}},
        Drawn{"FrenchLigatureAndAccents",
              "\xC5\x93uvre \xC3\xA9t\xC3\xA9 \xC3\xA7",
              {0x9C, 'u', 'v', 'r', 'e', ' ', 0xE9, 't', 0xE9, ' ', 0xE7}},
        Drawn{"SpanishAndPortuguese",
              "\xC2\xBF"
              "a\xC3\xB1o \xC3\xA3",
              {0xBF, 'a', 0xF1, 'o', ' ', 0xE3}},
        Drawn{"TypographicQuotesDashAndEllipsis",
              "\xE2\x80\x9C"
              "a\xE2\x80\x9D\xE2\x80\x93\xE2\x80\xA6",
              {0x93, 'a', 0x94, 0x96, 0x85}},
        // A byte that starts no UTF-8 sequence is a Latin-1 code of its own.
        Drawn{"Latin1Bytes", "\xFC\xE9", {0xFC, 0xE9}},
        // Characters no font has (an arrow, an emoji) and broken sequences draw nothing.
        Drawn{"UnknownCharactersTakeNoRoom",
              "a\xE2\x86\x92"
              "b\xF0\x9F\x98\x80"
              "c",
              {'a', 'b', 'c'}}),
    [](const ::testing::TestParamInfo<Drawn>& p) { return std::string(p.param.name); });

TEST(BmpFontCharacters, MeasureAsDrawn)
{
    auto font = latinFont();
    // Each of these glyphs is 5 wide in the fixture: a two-byte letter counts once.
    EXPECT_EQ(font->stringWidth("\xC3\xA4"), 5);
    EXPECT_EQ(font->stringWidth("W\xC3\xA4hle"), 25);
    EXPECT_EQ(font->stringWidth("\xE2\x80\xA6"), 5);
    EXPECT_EQ(font->stringWidth("a\xE2\x86\x92"), 5);
    // The byte limit cuts a sequence: its first byte counts as a code of its own.
    EXPECT_EQ(font->stringWidth("\xC3\xA4", 1), font->glyphOf(0xC3).width);
    EXPECT_TRUE(font->hasGlyph(0xE4));
    EXPECT_FALSE(font->hasGlyph(0x81));
    EXPECT_FALSE(font->hasGlyph(300));
}

struct Elision
{
    const char* name;
    std::string text;
    int32_t width;
    std::string shown;
};

class BmpFontElide : public ::testing::TestWithParam<Elision>
{};

TEST_P(BmpFontElide, EndsACutTextWithAnEllipsis)
{
    auto font = latinFont();
    const Elision& e = GetParam();
    const std::string shown = font->elide(e.text.c_str(), e.width);
    EXPECT_EQ(shown, e.shown);
    EXPECT_LE(font->stringWidth(shown.c_str()), e.width);
}

// Fixture widths: 5 for most glyphs, 4 for the space, 5 for "…".
INSTANTIATE_TEST_SUITE_P(
    Cases, BmpFontElide,
    ::testing::Values(Elision{"FitsUnchanged", "Two-Bar", 35, "Two-Bar"},
                      Elision{"CutWithEllipsis", "Two-Bar Phrase", 35, "Two-Ba\xE2\x80\xA6"},
                      Elision{"NoSpaceBeforeTheEllipsis", "Two Bars", 24, "Two\xE2\x80\xA6"},
                      Elision{"WholeCharactersOnly", "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", 16,
                              "\xC3\xA4\xC3\xA4\xE2\x80\xA6"},
                      Elision{"RoomForTheEllipsisOnly", "abc", 5, "\xE2\x80\xA6"}),
    [](const ::testing::TestParamInfo<Elision>& p) { return std::string(p.param.name); });

#ifdef BF_TW_REAL_FONTS

// Every text of the translation table, per language, with "\n" as a line break.
std::vector<std::string> translatedTexts()
{
    CTextResource table;
    table.loadText("translations.txt", 0, false);
    std::vector<std::string> texts;
    const std::string all = table.getText() != nullptr ? table.getText() : "";
    const std::set<std::string> languages = {"en", "de", "fr", "it", "es", "pt"};
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string line = all.substr(start, end - start);
        start = end + 1;
        if (line.size() > 5 && languages.count(line.substr(0, 2)) != 0 &&
            line.compare(2, 3, " = ") == 0) {
            std::string text = line.substr(5);
            for (size_t p = text.find("\\n"); p != std::string::npos; p = text.find("\\n", p))
                text.replace(p, 2, " ");
            texts.push_back(text);
        }
    }
    return texts;
}

// The characters of a UTF-8 text; a byte outside every valid sequence is reported as 0.
std::vector<char32_t> charactersOf(const std::string& text)
{
    std::vector<char32_t> result;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        char32_t c = bytes[i];
        size_t length = 1;
        if (c >= 0x80) {
            length = glyphs::decodeUtf8(bytes + i, text.size() - i, c);
            if (length == 0) {
                c = 0;
                length = 1;
            }
        }
        result.push_back(c);
        i += length;
    }
    return result;
}

// Pixels with ink where a code's glyph is drawn alone.
int inkOf(CBmpFont& font, unsigned char code)
{
    const char text[2] = {static_cast<char>(code), 0};
    auto picture = renderBitmap(20, 20, [&](CDrawContext& context) {
        font.drawGlyph(static_cast<unsigned char>(text[0]), &context, CPoint(0, 0));
    });
    int ink = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            ink += picture->getPixel(x, y).alpha > 64;
    }
    return ink;
}

// Symbols the table has for pictures only (the invert-pan switch's arrows); no editor text
// uses them, and the bitmap fonts are for words.
const std::set<char32_t> kPictureOnlySymbols = {U'\u21C4'};

struct RealFont
{
    const char* image;
    const char* metrics;
};

class EditorFontCoverage : public ::testing::TestWithParam<RealFont>
{};

TEST_P(EditorFontCoverage, EveryTranslatedTextDrawsEveryCharacter)
{
    const RealFont& f = GetParam();
    auto font = makeOwned<CBmpFont>(f.image, f.metrics);
    ASSERT_TRUE(font->isLoaded());
    const std::vector<std::string> texts = translatedTexts();
    ASSERT_GT(texts.size(), 600u);
    std::map<unsigned char, int> ink;
    std::set<char32_t> nonAscii;
    for (const std::string& text : texts) {
        std::string expected;
        const std::vector<char32_t> characters = charactersOf(text);
        bool pictureOnly = false;
        for (char32_t c : characters)
            pictureOnly = pictureOnly || kPictureOnlySymbols.count(c) != 0;
        if (pictureOnly)
            continue;
        for (char32_t c : characters) {
            const int32_t code = glyphs::codeOf(c);
            ASSERT_GE(code, 0) << "\"" << text << "\": U+" << std::hex << uint32_t(c)
                               << " is no character of the fonts";
            if (c >= 0x80)
                nonAscii.insert(c);
            expected += static_cast<char>(code);
            if (c != ' ' && c != 0xA0 && ink.count(static_cast<unsigned char>(code)) == 0)
                ink[static_cast<unsigned char>(code)] =
                    inkOf(*font, static_cast<unsigned char>(code));
        }
        // Drawn as it is written: no letter spelt out, none left out.
        EXPECT_EQ(std::string(font->convertText(text.c_str())), expected) << text;
    }
    for (const auto& [code, pixels] : ink)
        EXPECT_GT(pixels, 0) << f.metrics << ": no ink for code " << int(code);
    // The table does use the letters this test is about.
    for (char32_t c : {U'ä', U'ö', U'ü', U'ß', U'é', U'è', U'ç', U'ñ', U'ã', U'à', U'ò'})
        EXPECT_EQ(nonAscii.count(c), 1u) << "U+" << std::hex << uint32_t(c);
}

TEST_P(EditorFontCoverage, EveryCodeWithACharacterHasAGlyphWithInk)
{
    const RealFont& f = GetParam();
    auto font = makeOwned<CBmpFont>(f.image, f.metrics);
    for (int code = 33; code <= glyphs::kLastCode; ++code) {
        const char32_t c = glyphs::codePointOf(static_cast<unsigned char>(code));
        if (c == 0 || c == 0xA0 || c == 0xAD)
            continue;
        EXPECT_TRUE(font->hasGlyph(code)) << f.metrics << " code " << code;
        EXPECT_GT(inkOf(*font, static_cast<unsigned char>(code)), 0)
            << f.metrics << " code " << code;
    }
}

// The strips of one layout differ only in colour: one strip per metrics suffices.
INSTANTIATE_TEST_SUITE_P(Editor, EditorFontCoverage,
                         ::testing::Values(RealFont{"FontHi.png", "FontHi.png.gdr"},
                                           RealFont{"FontHi.png", "FontEqNum.png.gdr"},
                                           RealFont{"bigfont.png", "bigfont.png.gdr"}),
                         [](const ::testing::TestParamInfo<RealFont>& p) {
                             std::string name = p.param.metrics;
                             return name.substr(0, name.find('.'));
                         });

#ifndef _WIN32
// The toolkit's own text (menus, pop-ups) is drawn by Cairo with the face CFontDesc names; a
// character the face lacks would show as an empty box.
TEST(SystemFontCoverage, TheToolkitFaceHasEveryTranslatedCharacter)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(surface);
    const CFontDesc desc;
    for (bool bold : {false, true}) {
        cairo_select_font_face(cr, desc.name.c_str(), CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 12);
        cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
        for (const std::string& text : translatedTexts()) {
            cairo_glyph_t* glyphs = nullptr;
            int count = 0;
            ASSERT_EQ(cairo_scaled_font_text_to_glyphs(font, 0, 0, text.c_str(),
                                                       static_cast<int>(text.size()), &glyphs,
                                                       &count, nullptr, nullptr, nullptr),
                      CAIRO_STATUS_SUCCESS)
                << text;
            for (int i = 0; i < count; ++i)
                EXPECT_NE(glyphs[i].index, 0u) << "\"" << text << "\" glyph " << i;
            cairo_glyph_free(glyphs);
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
#endif

#endif  // BF_TW_REAL_FONTS

}  // namespace
}  // namespace bf
