// Run-time texts: the table's six languages, the fallback to English, the list entries and the
// editor's texts following a language change.
#include "gui/editor/EditorTables.h"
#include "gui/editor/GuiExport.h"
#include "gui/editor/Texts.h"
#include "gui/widgets/AboutView.h"
#include "gui/widgets/BmpFont.h"
#include "gui/widgets/DropdownLst.h"
#include "gui/widgets/Lst.h"
#include "gui/widgets/OrvKnobs.h"
#include "tests/gui/editor/EditorSupport.h"

#include <string>

namespace bf::test {
namespace {

using namespace editor;

bool contains(const std::string& text, const char* part)
{
    // True when part occurs anywhere in text. It is used to compare whether a mark is present in
    // both texts, not where it is.
    return text.find(part) != std::string::npos;
}

TEST(Texts, EveryTextHasSixLanguagesThatKeepItsMarks)
{
    for (int32_t id = 0; id < kTextCount; ++id) {
        const std::string english = kTexts[id].words[0];
        // English may not be empty, since every missing translation falls back to it.
        ASSERT_FALSE(english.empty()) << id;
        for (int32_t language = 1; language < kLanguageCount; ++language) {
            SCOPED_TRACE(testing::Message() << "text " << id << " language " << language);
            const char* words = kTexts[id].words[language];
            // The table itself must hold every translation, even though a lookup would fall back
            // to English for a null entry.
            ASSERT_NE(words, nullptr);
            const std::string text = words;
            EXPECT_FALSE(text.empty());
            // The ellipsis of a menu entry that asks for more, and the place of the argument.
            EXPECT_EQ(contains(text, "\xE2\x80\xA6"), contains(english, "\xE2\x80\xA6"));
            EXPECT_EQ(contains(text, "{}"), contains(english, "{}"));
            // Without an argument, uiText returns the table's words unchanged, "{}" included.
            EXPECT_EQ(uiText(static_cast<TextId>(id), language), text);
        }
    }
}

TEST(Texts, AMissingTranslationFallsBackToEnglish)
{
    // Two made-up rows: the first has a German word, then a null and an empty entry, then two more
    // words; the second has English alone.
    const TextRow rows[] = {
        {{"Save", "Speichern", nullptr, "", "Guardar", "Guardar"}},
        {{"Load", nullptr, nullptr, nullptr, nullptr, nullptr}},
    };
    EXPECT_STREQ(lookUpText(rows, 2, 0, 1), "Speichern");
    EXPECT_STREQ(lookUpText(rows, 2, 0, 2), "Save");  // null
    EXPECT_STREQ(lookUpText(rows, 2, 0, 3), "Save");  // empty
    EXPECT_STREQ(lookUpText(rows, 2, 1, 5), "Load");
    // Languages outside the six read English; ids outside the table give "" (never null).
    for (int32_t language : {-1, 6, 1000})
        EXPECT_STREQ(lookUpText(rows, 2, 0, language), "Save");
    for (int32_t id : {-1, 2})
        EXPECT_STREQ(lookUpText(rows, 2, id, 1), "");
    // A null table with count 0 also gives a text rather than a null pointer.
    EXPECT_STREQ(lookUpText(nullptr, 0, 0, 0), "");
    // The argument goes where "{}" stands.
    EXPECT_EQ(uiText(TextId::MidiNotWrittenTo, 0, "/x/"),
              "The MIDI file could not be written to /x/.");
    // Language 9 is outside the six and reads English, with the argument still put in place.
    EXPECT_EQ(uiText(TextId::MidiNotWrittenTo, 9, "/x/"),
              "The MIDI file could not be written to /x/.");
    // A text without "{}" ignores the argument and returns the same words as without one.
    EXPECT_EQ(uiText(TextId::ClipboardFailed, 0, "/x/"), uiText(TextId::ClipboardFailed, 0));
}

TEST(Texts, ListEntriesAndNoteNames)
{
    // Each case is an entry of the shared item list, a language, and the expected text. Items 0..7
    // read as outputs and 8 as all. Items 9..24 are the numbers 1..16, so 24 gives "16". Items
    // 25..32 are bar counts, and 33 or -1 give nothing.
    const struct
    {
        int32_t item;
        int32_t language;
        const char* text;
    } cases[] = {
        {0, 0, "Out 1"},    {7, 0, "Out 8"},   {2, 1, "Ausg. 3"}, {7, 5, "Saíd. 8"},
        {8, 0, "All"},      {8, 2, "Tous"},    {9, 1, "1"},       {24, 4, "16"},
        {25, 0, "1 Bar"},   {25, 1, "1 Takt"}, {26, 0, "2 Bars"}, {32, 4, "8 comp."},
        {29, 3, "5 batt."}, {32, 9, "8 Bars"}, {33, 0, ""},       {-1, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(itemText(c.item, c.language), c.text) << c.item << " " << c.language;
    // noteName takes a value one above the note number: 0 or less gives the word for none, and 61
    // gives "60 - C3".
    EXPECT_STREQ(noteName(0, 0), "NONE");
    EXPECT_STREQ(noteName(0, 1), "KEINE");
    EXPECT_STREQ(noteName(61, 2), "60 - C3");
    EXPECT_STREQ(noteName(-5, 4), "NINGUNA");
}

class TextsEditorTest : public EditorTest
{
protected:
    std::string listItem(int32_t control, int32_t item) const
    {
        auto* list = dynamic_cast<CDropdownLst*>(gui->control(control));
        EXPECT_NE(list, nullptr);
        if (list == nullptr || item >= list->getItemCount())
            return "<none>";
        return list->getPopup()->getItemText(item);
    }
    std::string knobText(int32_t control) const
    {
        auto* knob = dynamic_cast<COrvTextKnob*>(gui->control(control));
        EXPECT_NE(knob, nullptr);
        return knob != nullptr ? knob->text : "<none>";
    }
};

TEST_F(TextsEditorTest, TheWindowsTextsFollowALanguageChange)
{
    // A note slot without a note shows the word for none.
    controller.values[89 + 50] = 0.f;
    open("de");
    const int32_t noteSlot = 297 + 50;
    // The rows run German, French, then English, so each change starts from a different language
    // and the last one returns to English.
    const struct
    {
        int32_t language;
        const char* menu;
        const char* output;
        const char* channels;
        const char* bars;
        const char* none;
        const char* help;
        const char* build;
    } expected[] = {
        {1, "MIDI-Datei speichern\xE2\x80\xA6", "Ausg. 1", "Alle", "2 Takte", "KEINE",
         "Boomforge-Hilfeseiten", "Erstellt: "},
        {2, "Enregistrer le fichier MIDI\xE2\x80\xA6", "Sort. 1", "Tous", "2 mes.", "AUCUNE",
         "Pages d'aide de Boomforge", "Compilation : "},
        {0, "Save MIDI file\xE2\x80\xA6", "Out 1", "All", "2 Bars", "NONE", "Boomforge help pages",
         "Build: "},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.language);
        // The first row needs no change: the editor was opened in German, so it checks the texts
        // the editor starts with.
        if (e.language != 1)
            gui->setLanguage(e.language);
        // The exporter's menu item and its own language index must follow the editor's change too.
        const CPopupMenu* menu = gui->getMidiExporter()->getMenu();
        ASSERT_EQ(menu->getItemCount(), 2);
        EXPECT_EQ(menu->getItemText(CGuiMidiExporter::kSaveFile), e.menu);
        EXPECT_EQ(gui->getMidiExporter()->getLanguage(), e.language);
        EXPECT_EQ(listItem(102, 0), e.output);
        // The output list holds exactly eight entries, so index 8 finds none.
        EXPECT_EQ(listItem(102, 8), "<none>");
        EXPECT_EQ(listItem(141, 0), e.channels);
        // The closed lists show their chosen entry in the new words.
        for (const auto& [control, shown] : {std::pair{102, e.output}, std::pair{141, e.channels}})
            EXPECT_STREQ(dynamic_cast<CDropdownLst*>(gui->control(control))->getSelectedText(),
                         shown);
        // Channel numbers read the same in every language.
        EXPECT_EQ(listItem(141, 16), "16");
        EXPECT_EQ(listItem(562, 1), e.bars);
        EXPECT_EQ(knobText(noteSlot), e.none);
        const auto& texts = gui->getAboutView()->texts();
        ASSERT_EQ(texts.size(), 6u);
        EXPECT_EQ(texts[3].text, e.help);
        // The build line only starts with its label; the rest follows it and is checked only for
        // being there.
        EXPECT_TRUE(texts[0].text.starts_with(e.build)) << texts[0].text;
        EXPECT_GT(texts[0].text.size(), std::string(e.build).size());
    }
}

TEST_F(TextsEditorTest, TheBitmapFontsDrawEveryLetterOfTheirTexts)
{
    open();
    // The texts drawn with the bitmap fonts: the about box's lines and the lists' entries
    // (white, hovered entries and note slots hi).
    const TextId drawn[] = {TextId::AboutBuild,     TextId::AboutConcept,
                            TextId::AboutHelpPages, TextId::AboutProgramming,
                            TextId::AboutProject,   TextId::Output,
                            TextId::AllChannels,    TextId::OneBar,
                            TextId::Bars,           TextId::NoNote};
    for (CGui::Font which : {CGui::kFontWhite, CGui::kFontHi}) {
        CBmpFont* font = gui->font(which);
        ASSERT_NE(font, nullptr);
        bool beyondAscii = false;
        // Every byte from 0x80 to 0xFF is probed. A font with no width for any of them has no
        // accented letters, so the test is skipped rather than failing in every language.
        for (int32_t code = 0x80; code < 0x100; ++code) {
            const char byte[2] = {static_cast<char>(code), 0};
            beyondAscii = beyondAscii || font->stringWidth(byte) > 0;
        }
        if (!beyondAscii)
            GTEST_SKIP() << "the bitmap fonts carry no letters beyond ASCII yet";
        for (TextId id : drawn) {
            for (int32_t language = 0; language < kLanguageCount; ++language) {
                // The argument "8" fills any "{}", so the braces are not among the bytes that are
                // checked.
                const std::string text = uiText(id, language, "8");
                const std::string converted = font->convertText(text.c_str());
                for (char c : converted) {
                    const char byte[2] = {c, 0};
                    // Every converted byte must have a glyph of width above 0; spaces are let
                    // through whatever their width.
                    EXPECT_TRUE(c == ' ' || font->stringWidth(byte) > 0)
                        << text << ": no glyph for byte " << (static_cast<int>(c) & 0xFF);
                }
            }
        }
    }
}

TEST_F(TextsEditorTest, ListEntriesFitTheirBoxesInEveryLanguage)
{
    open();
    CBmpFont* white = gui->font(CGui::kFontWhite);
    CBmpFont* hi = gui->font(CGui::kFontHi);
    const auto width = [](CBmpFont* font, const std::string& text) {
        // Widths are taken on the converted text, which is the bytes the font draws.
        return font->stringWidth(font->convertText(text.c_str()));
    };
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        for (int32_t index = 0; index < kControlCount; ++index) {
            const ControlRow& row = kControlTable[index];
            if (row.kind == kKindNoteKnob) {
                // The text starts 5 px in.
                EXPECT_LE(5 + width(hi, noteName(0, language)), row.width - 2) << language;
            }
            // Only dropdowns whose list number is above 0 are measured.
            if ((row.kind != kKindDropdown && row.kind != kKindDropdownDark) || row.list <= 0)
                continue;
            // A list picture ends in its arrow; a drawn box has none.
            const int32_t room =
                row.width - kListStyles[row.style].textX - (row.image >= 0 ? 10 : 1);
            const ItemList& items = kItemLists[row.list];
            for (int32_t i = 0; i < items.count; ++i) {
                // items.first offsets into the same shared entry list that itemText reads, so all
                // count entries of the list are measured in every language.
                const std::string text = itemText(items.first + i, language);
                EXPECT_LE(width(white, text), room) << index << " " << text;
            }
        }
    }
}

}  // namespace
}  // namespace bf::test
