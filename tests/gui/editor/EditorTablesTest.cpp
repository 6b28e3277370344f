// The constant tables and what the control factory builds from them.
#include "engine/ParameterTable.h"
#include "gui/editor/EditorTables.h"
#include "gui/editor/Language.h"
#include "gui/widgets/Led.h"
#include "tests/gui/editor/EditorSupport.h"

#include <cmath>
#include <set>
#include <vector>

namespace bf::test {
namespace {

using namespace editor;

// Every entry of the image table must load as an embedded resource; three entries are also checked
// by name so that a shifted table is caught.
TEST(EditorTables, EveryPictureOfTheImageTableIsEmbedded)
{
    for (int32_t i = 0; i < kImageCount; ++i) {
        CBitmap picture{CResourceDescription(kImageTable[i])};
        // The index and the name are printed so that a failure points at the entry that failed.
        EXPECT_TRUE(picture.isLoaded()) << i << " " << kImageTable[i];
    }
    EXPECT_STREQ(kImageTable[0], "start.png");
    EXPECT_STREQ(kImageTable[90], "settings.png");
    EXPECT_STREQ(kImageTable[107], "hh_pedal_cc.png");
}

// imageName gives each table entry a name that loads in every language, and prefers a translated
// variant when there is one.
TEST(EditorTables, EachLanguageHasEveryPictureAndShowsEveryTranslation)
{
    // These suffixes are indexed by language; language 0 has none and uses the table's own names.
    static const char* const suffixes[kLanguageCount] = {"", "DE", "FR", "IT", "ES", "PT"};
    const std::set<std::string> table(std::begin(kImageTable), std::end(kImageTable));
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        for (int32_t i = 0; i < kImageCount; ++i) {
            const std::string name = imageName(i, language);
            SCOPED_TRACE(name);
            EXPECT_TRUE(CBitmap(CResourceDescription(name)).isLoaded());
            // A picture of this language beside the table's own is the one to show (the
            // members of the language groups are table entries of their own).
            std::string member = kImageTable[i];
            member.insert(member.size() - 4, suffixes[language]);
            // A translated variant is required only when it exists as a resource and is not itself
            // a table entry, since table entries are shown under their own index.
            if (language > 0 && table.count(member) == 0 &&
                CBitmap(CResourceDescription(member)).isLoaded()) {
                EXPECT_EQ(name, member);
            }
        }
    }
    EXPECT_EQ(imageName(1, 5), "mixerPT.png");
    EXPECT_EQ(imageName(211, 1), "btn_MIDI_learnDE.png");
    // No Italian knob exists, so the plain name stays; language 9, past the suffixes, also falls
    // back to the plain name.
    EXPECT_EQ(imageName(19, 3), "knob.png");
    EXPECT_EQ(imageName(1, 9), "mixer.png");
    EXPECT_EQ(imageName(217, 0), "");
}

TEST(EditorTables, RowsAreConsistentWithPagesParametersAndStyles)
{
    const std::set<int32_t> empty = {5,   6,   7,   24,  25,  26,  27,  28,  29,  30,  150, 151,
                                     152, 153, 154, 552, 553, 554, 555, 556, 557, 558, 559};
    // This holds every kind value a used row may have.
    const std::set<int32_t> kinds = {1,  2,  5,  6,  9,  13, 15, 16, 18, 19,
                                     22, 32, 33, 34, 36, 37, 42, 43, 47, 54};
    for (int32_t i = 0; i < kControlCount; ++i) {
        const ControlRow& row = kControlTable[i];
        SCOPED_TRACE(i);
        // This is checked both ways: an empty row must be in the set, and a row in the set must be
        // empty.
        EXPECT_EQ(row.kind == kKindNone, empty.count(i) == 1);
        if (row.kind == kKindNone)
            continue;
        EXPECT_EQ(kinds.count(row.kind), 1u);
        EXPECT_TRUE(row.param >= -1 && row.param < kParamCount);
        // This is an ASSERT because row.page indexes kPageTable on the next line.
        ASSERT_TRUE(row.page >= 0 && row.page < kPageCount);
        EXPECT_NE(kPageTable[row.page].flags, kPageUnused);
        EXPECT_TRUE(row.image >= -1 && row.image < kImageCount);
        if (row.image >= 0) {
            // The frame count of the picture divides its height.
            CBitmap picture{CResourceDescription(kImageTable[row.image])};
            // The frames of a filmstrip are stacked vertically, so the picture's height must split
            // into row.frames equal parts.
            EXPECT_EQ(static_cast<int>(picture.getHeight()) % row.frames, 0);
        }
        if (row.kind == kKindButtonGroup || row.kind == kKindButtonGroupNormalized) {
            EXPECT_TRUE(row.style >= 0 && row.style < kButtonGroupCount);
        }
        if (row.kind == kKindDropdown || row.kind == kKindDropdownDark) {
            EXPECT_TRUE(row.list > 0 && row.list < kItemListCount);
            EXPECT_TRUE(row.style >= 7 && row.style <= 9);
        }
    }
    // Channel strips repeat at 65 pixels; the mapping slots at 80 × 23.
    EXPECT_EQ(kControlTable[48 + 12].x, 33 + 65 * 12);
    // Slot 297 + 34 + 16 = 347 is in column 16, so y = 80 + 23 × 16 = 448 and its parameter is
    // 139.
    EXPECT_EQ(kControlTable[297 + 17 * 2 + 16].y, 80 + 23 * 16);
    EXPECT_EQ(kControlTable[297 + 17 * 2 + 16].param, 89 + 50);
}

TEST(EditorTables, SettingsPanelsStandOnOneGrid)
{
    // Controls that share a column: the same x. The e-drums switches once stood at 50, 15 and
    // 77, "Save preset…"/"Load preset…" 7 pixels right of "Clear all"/"Defaults", the minimum
    // pressure field away from the other value fields.
    struct Column
    {
        const char* what;
        // The first control in this list sets the x that every other control must match.
        std::vector<int32_t> controls;
    };
    std::vector<Column> columns = {
        {"side buttons", {169, 170, 171, 172}},
        {"e-drums switches", {184, 185, 202}},
        {"e-drums value fields", {188, 193, 198, 204, 209, 215, 221, 227, 233, 239}},
        {"e-drums value steppers", {190, 195, 200, 206}},
        {"e-drums choke steppers", {211, 217, 223, 229, 235, 241}},
    };
    for (const Column& c : columns) {
        for (int32_t index : c.controls)
            EXPECT_EQ(kControlTable[index].x, kControlTable[c.controls.front()].x)
                << c.what << ": control " << index;
    }
    // The knob is centred on the value fields.
    const ControlRow& knob = kControlTable[186];
    CBitmap knobPicture{CResourceDescription(kImageTable[knob.image])};
    const ControlRow& field = kControlTable[188];
    // The knob's centre is its x plus half its picture width; it must equal the field's centre.
    EXPECT_EQ(knob.x + knobPicture.getWidth() / 2, field.x + field.width / 2);
}

// Entry 0 is "NONE" and entry n is MIDI note n − 1. noteNameEntry maps a normalized value to an
// entry: 61/128 gives 61, values above 1 give 128, and negatives or NaN give 0.
TEST(EditorTables, NoteNamesAndItemTexts)
{
    EXPECT_STREQ(noteName(0), "NONE");
    EXPECT_STREQ(noteName(1), "0 - C-2");
    EXPECT_STREQ(noteName(61), "60 - C3");
    EXPECT_STREQ(noteName(128), "127 - G8");
    EXPECT_EQ(noteNameEntry(1.f), 128);
    EXPECT_EQ(noteNameEntry(61.f / 128.f), 61);
    EXPECT_EQ(noteNameEntry(7.f), 128);
    EXPECT_EQ(noteNameEntry(-1.f), 0);
    EXPECT_EQ(noteNameEntry(std::nanf("")), 0);
    // kItemLists[k].first is where list k starts in kItemTexts.
    EXPECT_STREQ(kItemTexts[kItemLists[1].first + 7], "Out 8");
    EXPECT_STREQ(kItemTexts[kItemLists[2].first], "All");
    EXPECT_STREQ(kItemTexts[kItemLists[2].first + 16], "16");
    EXPECT_STREQ(kItemTexts[kItemLists[3].first + 1], "2 Bars");
}

class FactoryTest : public EditorTest
{};

TEST_F(FactoryTest, BuildsAWidgetForEveryRowOfAPageItCreates)
{
    open();
    int created = 0;
    for (int32_t i = 0; i < kControlCount; ++i) {
        const ControlRow& row = kControlTable[i];
        // List rows get no widget of their own from gui->control, so they are skipped along with
        // empty rows.
        if (row.kind == kKindNone || row.kind == kKindList)
            continue;
        EXPECT_NE(gui->control(i), nullptr) << i;
        ++created;
    }
    // 581 rows, less the 23 empty ones and the 3 list rows, leaves 555 widgets.
    EXPECT_EQ(created, 581 - 23 - 3);
    // Rectangles from pictures: a channel button is the picture's width × half its height.
    EXPECT_EQ(gui->control(74)->getViewSize(), CRect(39, 102, 67, 129));
    // A filmstrip knob is a square of the picture's width.
    EXPECT_EQ(gui->control(115)->getViewSize(), CRect(40, 397, 66, 423));
    // Reset-to-default restores the parameter table's default.
    EXPECT_FLOAT_EQ(controlAt(61)->getDefaultValue(), kParameterTable[13].defaultValue);
    // Rows 61 and 48 are bound to parameters 13 and 0, and each takes its default from the
    // parameter table.
    EXPECT_FLOAT_EQ(controlAt(48)->getDefaultValue(), kParameterTable[0].defaultValue);
}

TEST_F(FactoryTest, ButtonGroupsPlaceTheirSegmentsByTheirRow)
{
    open();
    auto* flags = dynamic_cast<CLed*>(gui->control(182));
    ASSERT_NE(flags, nullptr);
    // Row 182 is a group of five segments.
    ASSERT_EQ(flags->children.size(), 5u);
    const CPoint origin = flags->getViewSize().getTopLeft();
    const CPoint expected[5] = {{113, 0}, {226, 0}, {0, 85}, {113, 85}, {226, 85}};
    for (int k = 0; k < 5; ++k) {
        CPoint at = flags->children[static_cast<size_t>(k)]->getViewSize().getTopLeft();
        EXPECT_EQ(at.x - origin.x, expected[k].x) << k;
        EXPECT_EQ(at.y - origin.y, expected[k].y) << k;
        // Segment k draws image 65 + k, the entries that follow image 64.
        EXPECT_EQ(backgroundName(flags->children[static_cast<size_t>(k)]), kImageTable[64 + k + 1]);
    }
    auto* menu = dynamic_cast<CLed*>(gui->control(177));
    ASSERT_EQ(menu->children.size(), 3u);
    // The third segment of the menu group sits 78 px below the group's top.
    EXPECT_EQ(menu->children[2]->getViewSize().top - menu->getViewSize().top, 78);
}

}  // namespace
}  // namespace bf::test
