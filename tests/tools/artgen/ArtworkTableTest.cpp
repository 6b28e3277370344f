// The generated pictures against the editor's image table: every name present as an embedded
// PNG, language groups complete and stored in their orders, and each picture with the frame
// count and a size that fits where the editor places it.
#include "tests/tools/artgen/ArtgenTestSupport.h"
#include "tools/artgen/Canvas.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bf::artgen::test {
namespace {

// Suffixes of a language group's members in storage order.
const std::array<const char*, 6> kStandard = {"", "DE", "FR", "IT", "ES", "PT"};
// Same order as the big flag buttons at indices 46 to 51 (en, de, fr, es, pt, it).
const std::array<const char*, 6> kFlagOrder = {"", "DE", "FR", "ES", "PT", "IT"};
// Here the English member carries an explicit "EN" suffix, giving grooves_draganddrop_noteEN.png.
const std::array<const char*, 6> kDragDrop = {"EN", "DE", "FR", "ES", "IT", "PT"};

// Six consecutive image-table entries starting at first, named stem plus each suffix of order in
// turn.
struct Group
{
    int first;
    const char* stem;
    const std::array<const char*, 6>* order;
};

// Together with the singles and the reserved runs at 127 and 205, these runs fill every index from
// 0 to 216 exactly once. For example, the six btn_close entries take indices 133 to 138 and btn_ok
// starts right after them at 139.
const std::vector<Group>& groups()
{
    static const std::vector<Group> all = {
        {52, "warning_no_write_access", &kFlagOrder},
        {58, "import_signature_description", &kFlagOrder},
        {70, "btn_language_next", &kFlagOrder},
        {78, "grooves_draganddrop_note", &kDragDrop},
        {84, "note_select_groove_to_show_fills", &kStandard},
        {109, "confirm_clear_mapping", &kStandard},
        {115, "warning_content_wrong", &kStandard},
        {121, "warning_content_missing", &kStandard},
        {133, "btn_close", &kStandard},
        {139, "btn_ok", &kStandard},
        {145, "btn_cancel", &kStandard},
        {151, "warning_settings_dont_save_project", &kStandard},
        {157, "warning_samplerate_low", &kStandard},
        {163, "btn_ok_simple", &kStandard},
        {169, "confirm_remove_note", &kStandard},
        {175, "confirm_reset_mapping", &kStandard},
        {181, "warning_main_notes_empty", &kStandard},
        {187, "warning_note_already_assigned", &kStandard},
        {193, "warning_tp_note_already_assigned", &kStandard},
        {199, "about_check_version", &kStandard},
    };
    return all;
}

// k = 0 of btn_ok gives "btn_ok.png"; k = 3 of warning_no_write_access uses the flag order and
// gives "warning_no_write_accessES.png".
std::string member(const Group& g, int k)
{
    return std::string(g.stem) + (*g.order)[k] + ".png";
}

// The image table, index by index.
const std::array<std::string, 217>& imageTable()
{
    // Built once on first use; every test below reads the same table.
    static const std::array<std::string, 217> table = [] {
        std::array<std::string, 217> t;
        // master_control.png appears at both 9 and 21, so one manifest row has to list both
        // indices.
        const std::map<int, const char*> singles = {{0, "start.png"},
                                                    {1, "mixer.png"},
                                                    {2, "grooves.png"},
                                                    {3, "about.png"},
                                                    {4, "instrument_active.png"},
                                                    {5, "instrument_hit.png"},
                                                    {6, "invert_panning.png"},
                                                    {7, "pan_control.png"},
                                                    {8, "volume_control.png"},
                                                    {9, "master_control.png"},
                                                    {10, "bar_fill.png"},
                                                    {11, "bar_groove.png"},
                                                    {12, "bar_lead_in.png"},
                                                    {13, "boost.png"},
                                                    {14, "highlight_grooves_fills.png"},
                                                    {15, "highlight_grooves_fills_active.png"},
                                                    {16, "highlight_style.png"},
                                                    {17, "icon_folder.png"},
                                                    {18, "icon_note.png"},
                                                    {19, "knob.png"},
                                                    {20, "link_active.png"},
                                                    {21, "master_control.png"},
                                                    {22, "play.png"},
                                                    {23, "play_composer.png"},
                                                    {24, "vel_soft.png"},
                                                    {25, "vel_normal.png"},
                                                    {26, "vel_heavy.png"},
                                                    {27, "close.png"},
                                                    {28, "bk_groovenames.png"},
                                                    {29, "btn_composer_clear.png"},
                                                    {30, "btn_composer_clear_undo.png"},
                                                    {31, "hitstart-bell.png"},
                                                    {32, "hitstart-china.png"},
                                                    {33, "hitstart-crashL.png"},
                                                    {34, "hitstart-crashR.png"},
                                                    {35, "hitstart-drum.png"},
                                                    {36, "hitstart-hihat.png"},
                                                    {37, "hitstart-ride.png"},
                                                    {38, "settings_mapping.png"},
                                                    {39, "mapping_note_error.png"},
                                                    {40, "mapping_note_error2.png"},
                                                    {41, "btn_checkbox.png"},
                                                    {42, "btn_settings_clear.png"},
                                                    {43, "btn_settings_defaults.png"},
                                                    {44, "btn_settings_load.png"},
                                                    {45, "btn_settings_save.png"},
                                                    {46, "btn_flag_en.png"},
                                                    {47, "btn_flag_de.png"},
                                                    {48, "btn_flag_fr.png"},
                                                    {49, "btn_flag_es.png"},
                                                    {50, "btn_flag_pt.png"},
                                                    {51, "btn_flag_it.png"},
                                                    {64, "btn_flag_en_s.png"},
                                                    {65, "btn_flag_de_s.png"},
                                                    {66, "btn_flag_fr_s.png"},
                                                    {67, "btn_flag_es_s.png"},
                                                    {68, "btn_flag_pt_s.png"},
                                                    {69, "btn_flag_it_s.png"},
                                                    {76, "start_language.png"},
                                                    {77, "start_language_arrow_big.png"},
                                                    {90, "settings.png"},
                                                    {91, "btn_get_drum_module_presets.png"},
                                                    {92, "btn_hh_pedal_cc.png"},
                                                    {93, "btn_pedal_close_on_cc.png"},
                                                    {94, "btn_polypressure_on.png"},
                                                    {95, "btn_settings_menu_mapping.png"},
                                                    {96, "btn_settings_menu_edrums.png"},
                                                    {97, "btn_settings_menu_preferences.png"},
                                                    {98, "btn_settings_menu_language.png"},
                                                    {99, "btn_settings_uiscale_80.png"},
                                                    {100, "btn_settings_uiscale_100.png"},
                                                    {101, "btn_settings_uiscale_125.png"},
                                                    {102, "btn_settings_uiscale_150.png"},
                                                    {103, "btn_settings_uiscale_175.png"},
                                                    {104, "btn_settings_uiscale_200.png"},
                                                    {105, "ui_scale_title.png"},
                                                    {106, "btn_import_signature.png"},
                                                    {107, "hh_pedal_cc.png"},
                                                    {108, "slot_selected.png"},
                                                    {211, "btn_MIDI_learn.png"},
                                                    {212, "btn_MIDI_out.png"},
                                                    {213, "mapping_note_selected.png"},
                                                    {214, "btn_mapping_note_up.png"},
                                                    {215, "btn_mapping_note_down.png"},
                                                    {216, "btn_mapping_note_remove.png"}};
        for (const auto& [index, name] : singles) {
            t[index] = name;
        }
        // Writes each group's six members into its run, in the group's own suffix order.
        for (const Group& g : groups()) {
            for (int k = 0; k < 6; ++k) {
                t[g.first + k] = member(g, k);
            }
        }
        // Reserved entries that no page shows.
        for (int first : {127, 205}) {
            for (int k = 0; k < 6; ++k) {
                t[first + k] = "reserved" + std::to_string(first + k) + ".png";
            }
        }
        return t;
    }();
    return table;
}

// Keyed by picture name; if a name appeared twice in the list, the later row would replace the
// earlier one.
std::map<std::string, ManifestRow> manifestByName()
{
    std::map<std::string, ManifestRow> rows;
    for (const ManifestRow& row :
         parseManifest(readFile(std::string(BF_ARTGEN_SOURCE) + "/outputs.txt"))) {
        rows[row.name] = row;
    }
    return rows;
}

// The manifest written by the build must match the checked-in list byte for byte.
TEST(ArtworkTable, GeneratedManifestMatchesTheCheckedInOutputList)
{
    const std::string generated = readFile(std::string(BF_ARTGEN_OUT) + "/artgen-manifest.txt");
    // An empty result means the generated manifest could not be read, so the comparison below
    // would mean nothing.
    ASSERT_FALSE(generated.empty());
    EXPECT_EQ(generated, readFile(std::string(BF_ARTGEN_SOURCE) + "/outputs.txt"))
        << "tools/artgen/outputs.txt is stale: regenerate it with artgen --list";
}

TEST(ArtworkTable, EveryImageTableNameIsAnEmbeddedPng)
{
    // ASSERT stops at the first missing name, so the message points at one index.
    for (int i = 0; i < 217; ++i) {
        const std::string& name = imageTable()[i];
        ASSERT_TRUE(hasResource(name)) << "index " << i << ": " << name;
        EXPECT_TRUE(pngSize(resource(name)).valid) << name;
    }
}

// Each manifest index must point to the table entry with the row's own name, and every table index
// must be claimed exactly once across all rows.
TEST(ArtworkTable, ManifestIndicesFollowTheImageTable)
{
    std::array<int, 217> seen{};
    for (const auto& [name, row] : manifestByName()) {
        for (int index : row.indices) {
            ASSERT_GE(index, 0);
            ASSERT_LT(index, 217);
            EXPECT_EQ(imageTable()[index], name) << "index " << index;
            ++seen[index];
        }
    }
    for (int i = 0; i < 217; ++i) {
        EXPECT_EQ(seen[i], 1) << "index " << i;
    }
}

// Member 0 is the reference, so a mismatch is reported against each other language's file.
TEST(ArtworkTable, LanguageGroupMembersShareOneSize)
{
    for (const Group& g : groups()) {
        const PngSize first = pngSize(resource(member(g, 0)));
        for (int k = 1; k < 6; ++k) {
            const PngSize other = pngSize(resource(member(g, k)));
            EXPECT_EQ(other.width, first.width) << member(g, k);
            EXPECT_EQ(other.height, first.height) << member(g, k);
        }
    }
}

// The pictures drawn again for each language beside a table entry: each has the size and
// frames of the table's picture and no index of its own, and at least one language draws other
// pixels (one language may share the English words: "L ⇄ R" in German, "COMP" in French).
TEST(ArtworkTable, LanguageVariantsMatchTheirTablePictureInEverythingButTheWords)
{
    const auto manifest = manifestByName();
    const std::set<std::string> table(imageTable().begin(), imageTable().end());
    std::set<std::string> withVariants, translated;
    for (const auto& [name, row] : manifest) {
        // Only embedded pictures outside the table are candidates, and a name needs at least
        // "XX.png" to carry a language suffix.
        if (table.count(name) != 0 || row.type != "BIN" || name.size() < 7) {
            continue;
        }
        // The suffix is the two letters before ".png": "startDE.png" gives "DE" and English
        // "start.png".
        const std::string suffix = name.substr(name.size() - 6, 2);
        const std::string english = name.substr(0, name.size() - 6) + ".png";
        if (table.count(english) == 0) {
            continue;  // a glyph strip
        }
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::set<std::string>({"DE", "FR", "IT", "ES", "PT"}).count(suffix));
        // A variant must have no index of its own and the same frame count as its English picture.
        EXPECT_TRUE(row.indices.empty());
        EXPECT_EQ(row.frames, manifest.at(english).frames);
        const PngSize size = pngSize(resource(name)), base = pngSize(resource(english));
        EXPECT_EQ(size.width, base.width);
        EXPECT_EQ(size.height, base.height);
        const auto a = resource(name), b = resource(english);
        // Only pictures of the editor's full size are checked pixel by pixel.
        if (size.width == 945 && size.height == 582) {
            // A page's other languages hold only what differs, opaque, over a clear rest.
            cairo_surface_t* words = decodePng(std::vector<uint8_t>(a.begin(), a.end()));
            ASSERT_NE(words, nullptr);
            const unsigned char* data = cairo_image_surface_get_data(words);
            const int stride = cairo_image_surface_get_stride(words);
            int opaque = 0, other = 0;
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    // Each pixel is read as one 32-bit word, with alpha in the top byte as in
                    // cairo's ARGB32 format.
                    const uint32_t alpha =
                        reinterpret_cast<const uint32_t*>(data + y * stride)[x] >> 24;
                    opaque += alpha == 255;
                    other += alpha != 0 && alpha != 255;
                }
            }
            cairo_surface_destroy(words);
            // A variant page may hold only fully opaque or fully clear pixels, must change
            // something, and must cover less than a quarter of the page (945 × 582 / 4 = 137497
            // pixels).
            EXPECT_EQ(other, 0);
            EXPECT_GT(opaque, 0);
            EXPECT_LT(opaque, size.width * size.height / 4);
        }
        withVariants.insert(english);
        // A picture counts as translated once any one language's bytes differ from the English
        // file.
        if (!std::equal(a.begin(), a.end(), b.begin(), b.end())) {
            translated.insert(english);
        }
    }
    // Every picture that has variants must differ from English in at least one language.
    EXPECT_EQ(translated, withVariants) << "a picture drawn alike in every language";
    // The pages, panels and buttons that were English only.
    for (const char* name : {"start.png", "mixer.png", "grooves.png", "about.png", "settings.png",
                             "settings_mapping.png", "hh_pedal_cc.png", "btn_MIDI_learn.png",
                             "btn_settings_menu_language.png", "boost.png"}) {
        // Each listed picture must have gained variants.
        EXPECT_TRUE(withVariants.count(name)) << name;
    }
}

// What a picture's frame must measure: frames stacked vertically, and bounds on the size of
// one frame that follow from the positions of the picture and its neighbours.
struct Expect
{
    // A name ending in '*' stands for all six members of the group with that stem.
    std::string name;  // a picture, or a group stem ending in '*'
    int frames;
    int minW, maxW, minH, maxH;
};

// Exact size: the minimum and maximum are the same.
Expect exact(const std::string& name, int frames, int w, int h)
{
    return {name, frames, w, w, h, h};
}
// Only upper bounds; any size of at least 1 by 1 passes.
Expect within(const std::string& name, int frames, int maxW, int maxH)
{
    return {name, frames, 1, maxW, 1, maxH};
}

// W and H are the editor's size, so the hit flash bound W - 517 allows a width of up to 428.
std::vector<Expect> expectations()
{
    constexpr int W = 945, H = 582;
    std::vector<Expect> e = {
        // Pages, panels' pages and full-window dialogs take the editor's size.
        exact("start.png", 1, W, H),
        exact("mixer.png", 1, W, H),
        exact("grooves.png", 1, W, H),
        exact("about.png", 1, W, H),
        exact("start_language.png", 1, W, H),
        exact("settings.png", 1, W, H),
        exact("confirm_clear_mapping*", 1, W, H),
        exact("warning_content_wrong*", 1, W, H),
        exact("warning_content_missing*", 1, W, H),
        exact("warning_settings_dont_save_project*", 1, W, H),
        exact("warning_samplerate_low*", 1, W, H),
        exact("confirm_remove_note*", 1, W, H),
        exact("confirm_reset_mapping*", 1, W, H),
        exact("warning_main_notes_empty*", 1, W, H),
        exact("warning_note_already_assigned*", 1, W, H),
        // Mixer: channel lights 28 x 27; fader handles within the 37-wide slot; pan handle
        // within its 56 x 14 track; compressor switch above the knob row at 397.
        exact("instrument_active.png", 2, 28, 27),
        exact("instrument_hit.png", 2, 28, 27),
        within("volume_control.png", 1, 37, 157),
        within("master_control.png", 1, 37, 157),
        within("pan_control.png", 1, 55, 14),
        within("boost.png", 2, 65, 35),
        within("invert_panning.png", 2, 126, 35),
        within("link_active.png", 2, 65, 25),
        // Knob filmstrip: 128 square frames, fitting between the switch and the output box.
        {"knob.png", 128, 1, 44, 1, 44},
        // Grooves page.
        exact("vel_soft.png", 2, 33, 33),
        exact("vel_normal.png", 2, 33, 33),
        exact("vel_heavy.png", 2, 33, 33),
        exact("highlight_grooves_fills.png", 1, 275, 19),
        exact("highlight_grooves_fills_active.png", 1, 275, 19),
        exact("highlight_style.png", 1, 205, 19),
        within("icon_folder.png", 1, 19, 19),
        within("icon_note.png", 1, 19, 19),
        within("play.png", 2, 50, 50),
        within("play_composer.png", 2, 33, 34),
        within("close.png", 1, 34, 34),
        {"bk_groovenames.png", 1, 1, 512, 12, 12},
        within("btn_composer_clear.png", 1, 19, 19),
        within("btn_composer_clear_undo.png", 1, 45, 19),
        within("grooves_draganddrop_note*", 1, 513, 17),
        within("note_select_groove_to_show_fills*", 1, 270, 217),
        within("bar_fill.png", 1, 579, 34),
        within("bar_groove.png", 1, 579, 34),
        within("bar_lead_in.png", 1, 579, 34),
        // Hit flashes: one frame, on the page.
        within("hitstart-drum.png", 1, W - 517, H - 326),
        within("hitstart-hihat.png", 1, W - 130, H - 234),
        within("hitstart-ride.png", 1, W - 557, H - 183),
        within("hitstart-bell.png", 1, W - 629, H - 195),
        within("hitstart-crashL.png", 1, W - 127, H - 51),
        within("hitstart-crashR.png", 1, W - 476, H - 46),
        within("hitstart-china.png", 1, W - 665, H - 217),
        // Settings page: menu rows 26 apart, OK and Cancel 112 apart, side buttons 20 apart.
        within("btn_settings_menu_mapping.png", 2, 138, 26),
        within("btn_settings_menu_edrums.png", 2, 138, 26),
        within("btn_settings_menu_preferences.png", 2, 138, 26),
        within("btn_settings_menu_language.png", 2, 138, 26),
        within("btn_ok*", 1, 112, 60),
        within("btn_cancel*", 1, 112, 60),
        within("btn_settings_clear.png", 1, 228, 20),
        within("btn_settings_defaults.png", 1, 228, 20),
        within("btn_settings_save.png", 1, 221, 20),
        within("btn_settings_load.png", 1, 221, 20),
        within("btn_MIDI_learn.png", 2, 122, 54),
        within("btn_MIDI_out.png", 2, 242, 54),
        // Mapping panel at 317,24 holds the 17 x 3 note boxes and the selection frames.
        {"settings_mapping.png", 1, 363, W - 317, 493, H - 24},
        exact("mapping_note_error.png", 1, 58, 19),
        exact("mapping_note_error2.png", 1, 58, 19),
        within("mapping_note_selected.png", 2, 99, 23),
        within("btn_mapping_note_up.png", 1, 21, 12),
        within("btn_mapping_note_down.png", 1, 21, 12),
        within("btn_mapping_note_remove.png", 1, 16, 19),
        within("warning_tp_note_already_assigned*", 1, 356, 68),
        // E-drums panel at 327,65 holds the six choke rows with their frames.
        {"hh_pedal_cc.png", 1, 215, W - 327, 453, H - 65},
        within("slot_selected.png", 2, 99, 38),
        within("btn_hh_pedal_cc.png", 2, 330, 27),
        within("btn_pedal_close_on_cc.png", 2, 365, 26),
        within("btn_polypressure_on.png", 2, 303, 31),
        within("btn_get_drum_module_presets.png", 1, 375, 100),
        // Preferences panel (410 x 416).
        within("btn_import_signature.png", 2, 390, 24),
        within("import_signature_description*", 1, 390, 111),
        within("ui_scale_title.png", 1, 101, 60),
        within("btn_settings_uiscale_80.png", 2, 288, 46),
        within("btn_settings_uiscale_100.png", 2, 288, 46),
        within("btn_settings_uiscale_125.png", 2, 288, 46),
        within("btn_settings_uiscale_150.png", 2, 288, 46),
        within("btn_settings_uiscale_175.png", 2, 288, 46),
        within("btn_settings_uiscale_200.png", 2, 288, 46),
        // Dialog and notice buttons, checkbox.
        within("btn_ok_simple*", 1, 200, 60),
        within("btn_close*", 1, 200, 60),
        within("btn_checkbox.png", 2, 30, 24),
        // First-run screen: flags 146 apart, Next in the corner, the arrow above and left of it.
        within("btn_language_next*", 1, W - 815, H - 520),
        within("start_language_arrow_big.png", 1, 128, 134),
        within("warning_no_write_access*", 1, W, 239),
        // About box: the version-check picture at 592,492 spans its link 608,530 - 917,553.
        {"about_check_version*", 1, 325, W - 592, 61, H - 492},
    };
    // The flag buttons are added here in lowercase: big ones up to 146 × 140 and small ones up to
    // 113 × 85, two frames each.
    for (const char* lang : {"en", "de", "fr", "es", "pt", "it"}) {
        e.push_back(within(std::string("btn_flag_") + lang + ".png", 2, 146, 140));
        e.push_back(within(std::string("btn_flag_") + lang + "_s.png", 2, 113, 85));
    }
    return e;
}

// Checks each picture's size and frames against its expectation, then requires every other table
// entry to be a single frame.
TEST(ArtworkTable, PicturesHaveTheFramesAndSizesTheirPlacesImply)
{
    const auto manifest = manifestByName();
    std::map<std::string, bool> checked;
    for (const Expect& e : expectations()) {
        std::vector<std::string> names;
        // A group stem expands into its six member names.
        if (e.name.back() == '*') {
            const std::string stem = e.name.substr(0, e.name.size() - 1);
            for (const Group& g : groups()) {
                if (stem == g.stem) {
                    for (int k = 0; k < 6; ++k) {
                        names.push_back(member(g, k));
                    }
                }
            }
            // The stem must match exactly one group; a misspelt stem matches none and fails here.
            ASSERT_EQ(names.size(), 6u) << e.name;
        } else {
            names.push_back(e.name);
        }
        for (const std::string& name : names) {
            checked[name] = true;
            const PngSize size = pngSize(resource(name));
            ASSERT_TRUE(size.valid) << name;
            // Frames are stacked vertically, so the height must split evenly: 128 knob frames of
            // 44 pixels make a height of 5632.
            ASSERT_EQ(size.height % e.frames, 0) << name;
            const int frameH = size.height / e.frames;
            EXPECT_GE(size.width, e.minW) << name;
            EXPECT_LE(size.width, e.maxW) << name;
            EXPECT_GE(frameH, e.minH) << name;
            EXPECT_LE(frameH, e.maxH) << name;
            ASSERT_TRUE(manifest.count(name)) << name;
            // The manifest must record the same frame count as the expectation.
            EXPECT_EQ(manifest.at(name).frames, e.frames) << name;
        }
    }
    // Everything else of the image table is a single frame.
    for (const std::string& name : imageTable()) {
        // Names such as the reserved entries, which have no expectation, must be single-frame
        // pictures in the manifest.
        if (!checked.count(name)) {
            EXPECT_EQ(manifest.at(name).frames, 1) << name;
        }
    }
}

// Checks that each link switch, centred on its own width, sits within one pixel of the middle
// between the first and last channel it ties.
TEST(ArtworkTable, LinkSwitchesSitOverTheMiddleOfTheirChannelGroups)
{
    // Link switch x positions and the first and last channel each one ties; channel i's strip
    // is centred on 52 + 65 i.
    const int links[5][3] = {{141, 1, 2}, {271, 3, 4}, {434, 5, 7}, {596, 8, 9}, {759, 10, 12}};
    const int width = pngSize(resource("link_active.png")).width;
    for (const auto& link : links) {
        // For channels 5 to 7 the middle is 52 + 65 × 6 = 442, so the switch at 434 needs a width
        // of about 16. Across all five links only widths from 15 to 18 pass.
        const double middle = 52 + 65 * (link[1] + link[2]) / 2.0;
        EXPECT_NEAR(link[0] + width / 2.0, middle, 1.0) << "link at " << link[0];
    }
}

}  // namespace
}  // namespace bf::artgen::test
