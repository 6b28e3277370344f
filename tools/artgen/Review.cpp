/*
 * Builds the review images from the generator's outputs. Library decodes each "BIN" output into a
 * Cairo surface with its frame count and parses each ".gdr" output into a glyph table. Scene
 * composes those pictures on a page-sized canvas the way the editor places them, gathering the
 * names of any missing pictures, and then writes the result as a PNG. writeReview first writes a
 * contact sheet of every picture and the English kit and mixer pages, then one folder per language
 * with the dialogs, settings panels, grooves and about pages. Any failed write stops the run, and
 * text-layout problems collected in a Report are checked last.
 */
#include "tools/artgen/Review.h"

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Draw.h"
#include "tools/artgen/ImageTable.h"
#include "tools/artgen/Layout.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace bf::artgen {

namespace {

namespace fs = std::filesystem;
using namespace layout;

// Lets unique_ptr release a Cairo surface with cairo_surface_destroy.
struct SurfaceDeleter
{
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct Glyph
{
    // Source rectangle of one glyph in a font strip: its top-left corner (x, y), its width, which
    // is also how far text advances, and its height.
    int x, y, w, h;
};

// The generated pictures decoded, and the glyph tables of the generated metrics.
class Library
{
public:
    // Decodes each "BIN" output into a surface keyed by its name and parses each output ending in
    // ".gdr" into a glyph table. All other outputs are ignored. A later output with the same name
    // replaces the earlier one. Loading stops at the first picture that fails to decode.
    bool load(const std::vector<Output>& outputs, std::string& error)
    {
        for (const Output& o : outputs) {
            if (o.type == "BIN") {
                cairo_surface_t* s = decodePng(o.bytes);
                if (s == nullptr) {
                    error = "review: cannot decode " + o.name;
                    return false;
                }
                pictures_[o.name] = {Surface(s), o.frames};
            } else if (o.name.ends_with(".gdr")) {
                metrics_[o.name] = parseGdr(std::string(o.bytes.begin(), o.bytes.end()));
            }
        }
        return true;
    }

    bool has(const std::string& name) const { return pictures_.count(name) != 0; }
    cairo_surface_t* surface(const std::string& name) const
    {
        const auto it = pictures_.find(name);
        return it == pictures_.end() ? nullptr : it->second.surface.get();
    }
    // Returns 1 for an unknown name, so a missing picture is treated as a single frame.
    int frames(const std::string& name) const
    {
        const auto it = pictures_.find(name);
        return it == pictures_.end() ? 1 : it->second.frames;
    }
    const std::vector<Glyph>& glyphs(const std::string& metrics) const
    {
        // An unknown metrics name gets a shared empty table, which Scene::text reports as missing.
        static const std::vector<Glyph> none;
        const auto it = metrics_.find(metrics);
        return it == metrics_.end() ? none : it->second;
    }

private:
    // Skips the first line, then reads every line that begins with '*' as "index x1 y1 x2 y2".
    // Glyphs are stored in the order of those lines and the read index is not used. A line that
    // does not yield five numbers is dropped, which shifts every later glyph down by one. Width is
    // x2 − x1 + 1 and height is y2 − y1. For example, "*33 10 0 15 12" gives {10, 0, 6, 12}.
    static std::vector<Glyph> parseGdr(const std::string& text)
    {
        std::vector<Glyph> glyphs;
        size_t pos = text.find('\n');
        while (pos != std::string::npos && (pos = text.find("\n*", pos)) != std::string::npos) {
            int index = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (std::sscanf(text.c_str() + pos + 2, "%d %d %d %d %d", &index, &x1, &y1, &x2, &y2) ==
                5) {
                glyphs.push_back({x1, y1, x2 - x1 + 1, y2 - y1});
            }
            // Moves past the "\n*" just matched so the next search finds the following line.
            pos += 2;
        }
        return glyphs;
    }

    struct Picture
    {
        Surface surface;
        int frames;
    };
    std::map<std::string, Picture> pictures_;
    std::map<std::string, std::vector<Glyph>> metrics_;
};

class Scene
{
public:
    // Each scene owns a page-sized canvas. `library` is only referenced, so it must outlive the
    // scene.
    explicit Scene(const Library& library, Lang lang = Lang::En)
        : library_(library), canvas_(kPageWidth, kPageHeight), lang_(lang)
    {}

    // Draws frame `frame` of a picture with its top-left corner at (x, y), in the scene's
    // language where the picture has one (a page's other languages over the English page, as
    // the editor composes them).
    void place(const std::string& name, double x, double y, int frame = 0)
    {
        // Strips the last four characters, the ".png", to get the stem that groupMemberName maps
        // to the language's member.
        const std::string translated =
            groupMemberName(name.substr(0, name.size() - 4), lang_, false);
        // English scenes never look up a translation and paint `name` directly.
        cairo_surface_t* words = lang_ == Lang::En ? nullptr : library_.surface(translated);
        if (words == nullptr) {
            paint(name, x, y, frame);
        } else if (cairo_image_surface_get_width(words) == kPageWidth &&
                   cairo_image_surface_get_height(words) == kPageHeight) {
            paint(name, x, y, frame);
            paint(translated, x, y, frame);
        } else {
            paint(translated, x, y, frame);
        }
    }

    // Paints one frame of a vertically stacked picture. The frame height is the image height
    // divided by the frame count. The clip limits drawing to one frame, and the source is shifted
    // up by frame × frameHeight. For example, a 40 px, 2-frame image painted with frame 1 has its
    // source at y − 20. A missing picture is recorded instead of drawn.
    void paint(const std::string& name, double x, double y, int frame)
    {
        cairo_surface_t* s = library_.surface(name);
        if (s == nullptr) {
            missing_ += name + " ";
            return;
        }
        const int frameHeight = cairo_image_surface_get_height(s) / library_.frames(name);
        cairo_t* cr = canvas_.cr();
        cairo_save(cr);
        cairo_rectangle(cr, x, y, cairo_image_surface_get_width(s), frameHeight);
        cairo_clip(cr);
        cairo_set_source_surface(cr, s, x, y - frame * frameHeight);
        cairo_paint(cr);
        cairo_restore(cr);
    }

    // Draws text with a bitmap font the way the editor does (alignment 0, no wrapping).
    void text(const std::string& image, const std::string& metrics, const std::string& s, double x,
              double y)
    {
        cairo_surface_t* strip = library_.surface(image);
        const std::vector<Glyph>& glyphs = library_.glyphs(metrics);
        if (strip == nullptr || glyphs.empty()) {
            missing_ += image + " ";
            return;
        }
        cairo_t* cr = canvas_.cr();
        // Moves text down one pixel to match where the editor draws its glyphs.
        y += 1;
        for (unsigned char c : s) {
            // Characters from 32 up map to table entries in order, so ' ' is entry 0. Control
            // characters and characters beyond the table are skipped without advancing.
            const size_t i = static_cast<size_t>(c - 32) % 256;
            if (c < 32 || i >= glyphs.size()) {
                continue;
            }
            const Glyph& g = glyphs[i];
            cairo_save(cr);
            // The clip is one pixel taller than the glyph's stored height.
            cairo_rectangle(cr, x, y, g.w, g.h + 1);
            cairo_clip(cr);
            cairo_set_source_surface(cr, strip, x - g.x, y - g.y);
            cairo_paint(cr);
            cairo_restore(cr);
            x += g.w;
        }
    }

    cairo_t* cr() { return canvas_.cr(); }

    // Refuses to write while any picture or font was missing, and names all of them in one
    // message. Otherwise it encodes the canvas and writes it in binary.
    bool write(const fs::path& path, std::string& error)
    {
        if (!missing_.empty()) {
            error = "review " + path.string() + ": missing " + missing_;
            return false;
        }
        std::vector<uint8_t> png;
        if (!canvas_.encodePng(png, error)) {
            return false;
        }
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!out) {
            error = "cannot write " + path.string();
            return false;
        }
        return true;
    }

private:
    const Library& library_;
    Canvas canvas_;
    Lang lang_;
    // Space-separated names of pictures and fonts that Scene asked for but Library lacked,
    // reported by write.
    std::string missing_;
};

std::string member(const std::string& stem, Lang lang)
{
    // Passes true as the third argument only for the drag-and-drop note.
    return groupMemberName(stem, lang, stem == "grooves_draganddrop_note");
}

// Position of `lang` in the flag order, used to choose which flag shows selected. A language
// absent from that order falls back to 0.
int flagSegment(Lang lang)
{
    const auto& order = groupLanguages(GroupOrder::Flags);
    for (int k = 0; k < kLanguageCount; ++k) {
        if (order[k] == lang) {
            return k;
        }
    }
    return 0;
}

// Composes the settings page with `panel` 0 to 3 open (mapping, e-drums, preferences or language).
// The matching menu button uses frame 1, MIDI learn shows off and MIDI out shows on. The four side
// buttons appear only on the mapping and e-drums panels.
void settingsBase(Scene& s, Lang lang, int panel)
{
    s.place("settings.png", 0, 0);
    static const char* const menu[4] = {
        "btn_settings_menu_mapping.png", "btn_settings_menu_edrums.png",
        "btn_settings_menu_preferences.png", "btn_settings_menu_language.png"};
    for (int k = 0; k < 4; ++k) {
        s.place(menu[k], kMenu.x, kMenu.y + kMenuStep * k, k == panel ? 1 : 0);
    }
    s.place(member("btn_ok", lang), kSettingsOk.x, kSettingsOk.y);
    s.place(member("btn_cancel", lang), kSettingsCancel.x, kSettingsCancel.y);
    s.place("btn_MIDI_learn.png", kMidiLearn.x, kMidiLearn.y, 0);
    s.place("btn_MIDI_out.png", kMidiOut.x, kMidiOut.y, 1);
    if (panel <= 1) {
        s.place("btn_settings_clear.png", kSideClear.x, kSideClear.y);
        s.place("btn_settings_defaults.png", kSideDefaults.x, kSideDefaults.y);
        s.place("btn_settings_save.png", kSideSave.x, kSideSave.y);
        s.place("btn_settings_load.png", kSideLoad.x, kSideLoad.y);
    }
    if (panel == 0) {
        s.place("settings_mapping.png", kMappingPanel.x, kMappingPanel.y);
        const double px = kMappingPanel.x, py = kMappingPanel.y;
        for (int r = 0; r < 17; ++r) {
            for (int c = 0; c < 3; ++c) {
                // The main column holds notes 36 + r, the first alternative column holds 60 + r
                // for the first five rows only, and every other cell shows NONE.
                const int note = (c == 0) ? 36 + r : (c == 1 && r < 5 ? 60 + r : -1);
                static const char* const names[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                                      "F#", "G",  "G#", "A",  "A#", "B"};
                // Builds labels as "number - name octave". For example, note 38 gives 38 % 12 = 2,
                // "D", and octave 38 / 12 − 2 = 1, so the label is "38 - D1".
                const std::string text = note < 0
                                             ? "NONE"
                                             : std::to_string(note) + " - " + names[note % 12] +
                                                   std::to_string(note / 12 - 2);
                // Offset (5, 4) into the fields laid out by paintMappingPanel at x 124 + 80c and y
                // 80 + 23r.
                s.text("FontHi.png", "FontHi.png.gdr", text, px + 124 + 80 * c + 5,
                       py + 80 + 23 * r + 4);
            }
        }
        // A selected slot with its buttons, and a duplicate marked.
        s.place("mapping_note_selected.png", px + 104 + 80, py + 78 + 23 * 2);
        s.place("btn_mapping_note_up.png", px + 183 + 80, py + 79 + 23 * 2);
        s.place("btn_mapping_note_down.png", px + 183 + 80, py + 91 + 23 * 2);
        s.place("btn_mapping_note_remove.png", px + 108 + 80, py + 84 + 23 * 2);
        s.place("mapping_note_error.png", px + 124, py + 80 + 23 * 5);
        s.place("mapping_note_error2.png", px + 124 + 80, py + 80 + 23 * 3);
    } else if (panel == 1) {
        const double px = kEdrumsPanel.x, py = kEdrumsPanel.y;
        s.place("hh_pedal_cc.png", px, py);
        s.place("btn_hh_pedal_cc.png", px + 15, py + 7, 1);
        s.place("btn_pedal_close_on_cc.png", px + 15, py + 149, 0);
        s.place("knob.png", px + 133, py + 175, 80);
        s.place("btn_polypressure_on.png", px + 15, py + 234, 1);
        s.place("slot_selected.png", px + 116, py + 70, 0);
        s.place("btn_mapping_note_up.png", px + 162, py + 71);
        s.place("btn_mapping_note_down.png", px + 162, py + 83);
        s.place("btn_get_drum_module_presets.png", kPresets.x, kPresets.y);
        // These y values and the x of 121 repeat the value rows of paintEdrumsPanel, so the
        // numbers land inside its fields.
        const char* values[4] = {"4", "0", "127", "64"};
        const double ys[4] = {34, 72, 105, 262};
        const double xs[4] = {121, 121, 121, 121};
        for (int k = 0; k < 4; ++k) {
            s.text("FontHi.png", "FontHi.png.gdr", values[k], px + xs[k] + 5, py + ys[k] + 4);
        }
        for (int k = 0; k < 6; ++k) {
            // x 126 is the field's x of 121 plus the usual 5 px text offset.
            s.text("FontHi.png", "FontHi.png.gdr", k == 0 ? "49 - C#2" : "NONE", px + 126,
                   py + 293 + 23 * k + 4);
        }
    } else if (panel == 2) {
        const double px = kPrefsPanel.x, py = kPrefsPanel.y;
        s.place("btn_import_signature.png", px + 20, py + 6, 1);
        s.place(member("import_signature_description", lang), px + 20, py + 30);
        s.place("ui_scale_title.png", px + 21, py + 151);
        static const int percents[6] = {80, 100, 125, 150, 175, 200};
        for (int k = 0; k < 6; ++k) {
            // Six scale buttons stacked 46 px apart, with only the 100 % button (k 1) shown lit.
            s.place("btn_settings_uiscale_" + std::to_string(percents[k]) + ".png", px + 122,
                    py + 141 + 46 * k, k == 1 ? 1 : 0);
        }
    } else {
        const double px = kLanguagePanel.x, py = kLanguagePanel.y;
        static const char* const flags[6] = {"en", "de", "fr", "es", "pt", "it"};
        for (int k = 0; k < 6; ++k) {
            // Two rows of three flags, 113 px apart across and 85 px apart down. The lit flag is
            // the one at flagSegment(lang), so this list must follow the same order as
            // GroupOrder::Flags.
            s.place(std::string("btn_flag_") + flags[k] + "_s.png",
                    px + kFlagSmall.x + 113 * (k % 3), py + kFlagSmall.y + 85 * (k / 3),
                    k == flagSegment(lang) ? 1 : 0);
        }
    }
}

// Writes one language's full set of review pages into `dir`, each a fresh scene. The sets are the
// settings dialogs, the notices over the start page, the first-run screen, the four settings
// panels, the grooves page and the about page. It stops at the first failed write.
bool writeLanguage(const Library& lib, Lang lang, const fs::path& dir, std::string& error)
{
    const auto write = [&](Scene& s, const std::string& name) {
        return s.write(dir / (name + ".png"), error);
    };
    struct InSettings
    {
        const char* stem;
        int buttons;  // 0: OK + Cancel, 1: OK at 430,354, 2: OK at 432,333 and checkbox
    };
    static const InSettings dialogs[] = {
        {"confirm_remove_note", 0},           {"confirm_reset_mapping", 0},
        {"confirm_clear_mapping", 0},         {"warning_main_notes_empty", 1},
        {"warning_note_already_assigned", 1}, {"warning_settings_dont_save_project", 2}};
    // Each dialog is drawn over the mapping panel with its own button layout.
    for (const InSettings& d : dialogs) {
        Scene s(lib, lang);
        settingsBase(s, lang, 0);
        s.place(member(d.stem, lang), 0, 0);
        if (d.buttons == 0) {
            s.place(member("btn_ok", lang), kOk.x, kOk.y);
            s.place(member("btn_cancel", lang), kCancel.x, kCancel.y);
        } else if (d.buttons == 1) {
            s.place(member("btn_ok_simple", lang), kOkSimple.x, kOkSimple.y);
        } else {
            s.place(member("btn_ok_simple", lang), kOkSimpleSaving.x, kOkSimpleSaving.y);
            s.place("btn_checkbox.png", kSavingCheckbox.x, kSavingCheckbox.y, 1);
        }
        if (!write(s, d.stem)) {
            return false;
        }
    }
    static const char* const notices[] = {"warning_samplerate_low", "warning_content_missing",
                                          "warning_content_wrong"};
    // Notices appear over the start page with the play button drawn in frame 0.
    for (const char* stem : notices) {
        Scene s(lib, lang);
        s.place("start.png", 0, 0);
        s.place("play.png", kNavPlay.x, kNavPlay.y);
        s.place(member(stem, lang), 0, 0);
        s.place(member("btn_close", lang), kNoticeClose.x, kNoticeClose.y);
        if (!write(s, stem)) {
            return false;
        }
    }
    {
        Scene s(lib, lang);
        s.place("start_language.png", 0, 0);
        static const char* const flags[6] = {"en", "de", "fr", "es", "pt", "it"};
        for (int k = 0; k < 6; ++k) {
            s.place(std::string("btn_flag_") + flags[k] + ".png", kFlag.x + kFlagStep * k, kFlag.y,
                    k == flagSegment(lang) ? 1 : 0);
        }
        s.place(member("btn_language_next", lang), kNext.x, kNext.y);
        s.place("start_language_arrow_big.png", kArrow.x, kArrow.y);
        s.place(member("warning_no_write_access", lang), 0, 0);
        if (!write(s, "first_run")) {
            return false;
        }
    }
    for (int panel = 0; panel < 4; ++panel) {
        Scene s(lib, lang);
        settingsBase(s, lang, panel);
        if (panel == 0) {
            // The duplicate hint is placed at (28, 10) in the mapping panel, over the title that
            // paintMappingPanel draws beneath it.
            s.place(member("warning_tp_note_already_assigned", lang), kMappingPanel.x + 28,
                    kMappingPanel.y + 10);
        }
        static const char* const names[4] = {"settings_mapping", "settings_edrums",
                                             "settings_preferences", "settings_language"};
        if (!write(s, names[panel])) {
            return false;
        }
    }
    {
        Scene s(lib, lang);
        s.place("grooves.png", 0, 0);
        s.place("play.png", kNavPlay.x, kNavPlay.y, 1);
        for (int k = 0; k < 3; ++k) {
            static const char* const vel[3] = {"vel_soft.png", "vel_normal.png", "vel_heavy.png"};
            s.place(vel[k], kVelocity.x + kVelocityStep * k, kVelocity.y, k == 1 ? 1 : 0);
        }
        s.place("play_composer.png", kComposerPlay.x, kComposerPlay.y);
        s.place("btn_composer_clear.png", kComposerClear.x, kComposerClear.y);
        s.place(member("grooves_draganddrop_note", lang), kDragHint.x, kDragHint.y);
        s.place(member("note_select_groove_to_show_fills", lang), kFillsHint.x, kFillsHint.y);
        const char* styles[] = {"[4/4 GROOVES 60 - 150 bpm]", "Intro",
                                "8th Closed Hi-Hat",          "8th Open Hi-Hat",
                                "16th Closed Hi-Hat",         "4th Ride"};
        // Row 0 is the list header in FontHi with no folder icon. Row 2 is the chosen style, drawn
        // in FontHi_Grooves with its highlight painted after the text. Every font strip here
        // shares the FontHi.png.gdr metrics.
        for (int k = 0; k < 6; ++k) {
            const double y = kStyleList.y + 5 + 19 * k;
            if (k > 0) {
                s.place("icon_folder.png", kStyleList.x + 8, y + 3);
            }
            s.text(k == 0 ? "FontHi.png" : (k == 2 ? "FontHi_Grooves.png" : "FontWhite.png"),
                   "FontHi.png.gdr", styles[k], kStyleList.x + (k == 0 ? 5 : 25), y + 4);
            if (k == 2) {
                s.place("highlight_style.png", kStyleList.x, y);
            }
        }
        // Eight groove rows 19 px apart, with the fourth (k 3) shown as the active one.
        for (int k = 0; k < 8; ++k) {
            const double y = kGrooveList.y + 5 + 19 * k;
            s.place("icon_note.png", kGrooveList.x + 6, y + 3);
            s.text("FontWhite.png", "FontHi.png.gdr", "Groove " + std::to_string(k + 1),
                   kGrooveList.x + 24, y + 4);
            if (k == 3) {
                s.place("highlight_grooves_fills_active.png", kGrooveList.x, y);
            }
        }
        // The bars choice draws its own box in the editor.
        field(s.cr(), kBarsBox, 0);
        s.text("FontWhite.png", "FontHi.png.gdr", "2 Bars", kBarsBox.x + 1, kBarsBox.y - 4);
        if (!write(s, "grooves")) {
            return false;
        }
    }
    {
        Scene s(lib, lang);
        s.place("start.png", 0, 0);
        s.place("about.png", 0, 0);
        s.place(member("about_check_version", lang), kCheckVersion.x, kCheckVersion.y);
        const std::string font = "FontWhite.png", gdr = "FontHi.png.gdr";
        s.text(font, gdr, "Build: 2026-01-01 12:00:00", 10, 8);
        s.text(font, gdr, "2.1.5.1 VST3", 428, 265);
        s.text(font, gdr, "Information about concept and design: ", 428, 286);
        s.text(font, gdr, "www.example.org", 428, 300);
        s.text(font, gdr, "programming: ", 428, 321);
        s.text(font, gdr, "the Boomforge developers", 428, 335);
        if (!write(s, "about")) {
            return false;
        }
    }
    return true;
}

// Writes the English-only kit and mixer pages. The kit page is written with just the play button.
// A second scene, without the play button, shows every hit flash at once.
bool writePages(const Library& lib, const fs::path& dir, std::string& error)
{
    {
        Scene s(lib);
        s.place("start.png", 0, 0);
        s.place("play.png", kNavPlay.x, kNavPlay.y);
        const struct
        {
            const char* name;
            double x, y;
        } flashes[] = {{"hitstart-drum.png", 360, 313},  {"hitstart-drum.png", 276, 326},
                       {"hitstart-hihat.png", 130, 234}, {"hitstart-drum.png", 291, 159},
                       {"hitstart-drum.png", 417, 154},  {"hitstart-drum.png", 517, 298},
                       {"hitstart-ride.png", 557, 183},  {"hitstart-bell.png", 629, 195},
                       {"hitstart-crashL.png", 127, 51}, {"hitstart-crashR.png", 476, 46},
                       {"hitstart-china.png", 665, 217}};
        if (!s.write(dir / "kit.png", error)) {
            return false;
        }
        Scene lit(lib);
        lit.place("start.png", 0, 0);
        for (const auto& f : flashes) {
            lit.place(f.name, f.x, f.y);
        }
        if (!lit.write(dir / "kit_all_flashes.png", error)) {
            return false;
        }
    }
    {
        Scene s(lib);
        s.place("mixer.png", 0, 0);
        s.place("play.png", kNavPlay.x, kNavPlay.y);
        s.place("invert_panning.png", kInvertPan.x, kInvertPan.y, 0);
        for (int g = 0; g < 5; ++g) {
            s.place("link_active.png", kLinkX[g], kLinkY, g == 2 ? 1 : 0);
        }
        for (int i = 0; i < 13; ++i) {
            const double dx = kStrip * i;
            s.place(i == 3 ? "instrument_hit.png" : "instrument_active.png", kLight.x + dx,
                    kLight.y, i == 11 ? 0 : 1);
            // The pan position cycles through 0, 0.25, 0.5, 0.75 and 1 of the travel, which is the
            // pan width minus 12 px; for example, i 6 gives 0.25.
            const double pan = (i % 5) / 4.0;
            s.place("pan_control.png", kPan.x + dx + pan * (kPan.w - 12), kPan.y);
            // Fader levels rise from 0.2 to 0.92 at i 12, and higher levels place the handle
            // nearer the top.
            const double level = 0.2 + 0.06 * i;
            s.place("volume_control.png", kFader.x + dx,
                    kFader.y + (1 - level) * (kFader.h - kFaderHandleHeight));
            s.place("boost.png", kComp.x + dx, kComp.y, i % 3 == 0 ? 1 : 0);
            // The knob frame is (i × 10) modulo 128, so strip 12 shows frame 120.
            s.place("knob.png", kKnob.x + dx, kKnob.y, (i * 10) % 128);
            s.text("FontWhite.png", "FontHi.png.gdr", "Out " + std::to_string(1 + i % 8),
                   kOutput.x + dx + 3, kOutput.y + 1);
        }
        s.place("instrument_active.png", kMasterLight.x, kMasterLight.y, 1);
        s.place("master_control.png", kMasterFader.x, kMasterFader.y + 30);
        s.text("FontHi.png", "FontEqNum.png.gdr", "-3.5", kMasterLevel.x + 6, kMasterLevel.y + 1);
        s.text("FontWhite.png", "FontHi.png.gdr", "All", kMidiChannel.x + 2, kMidiChannel.y - 1);
        if (!s.write(dir / "mixer.png", error)) {
            return false;
        }
    }
    return true;
}

// Lays every "BIN" picture out eight to a row in 230 × 190 cells. Each cell shows a thumbnail over
// a checkerboard, then its name, size and frame count.
bool writeContactSheet(const Library& lib, const std::vector<Output>& outputs,
                       const TextPainter& text, const fs::path& path, std::string& error)
{
    constexpr int kColumns = 8, kCellW = 230, kCellH = 190, kThumbW = 214, kThumbH = 150;
    std::vector<const Output*> pictures;
    for (const Output& o : outputs) {
        if (o.type == "BIN") {
            pictures.push_back(&o);
        }
    }
    // Rounds up, so 17 pictures give (17 + 7) / 8 = 3 rows.
    const int rows = int(pictures.size() + kColumns - 1) / kColumns;
    Canvas canvas(kColumns * kCellW, rows * kCellH);
    cairo_t* cr = canvas.cr();
    fillRect(cr, {0, 0, double(canvas.width()), double(canvas.height())}, hex(0x101113));
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Output& o = *pictures[i];
        const double x = (i % kColumns) * kCellW + 8, y = (i / kColumns) * kCellH + 8;
        // A checkerboard shows transparency.
        for (int cy = 0; cy < kThumbH; cy += 8) {
            for (int cx = 0; cx < kThumbW; cx += 8) {
                fillRect(cr, {x + cx, y + cy, 8, 8},
                         ((cx + cy) / 8) % 2 == 0 ? hex(0x2a2d31) : hex(0x34383d));
            }
        }
        cairo_surface_t* s = lib.surface(o.name);
        // Scales down only, never up, to fit 214 × 150. A 945 × 582 page scales by min(1, 0.226,
        // 0.258) = 0.226, and the thumbnail is centred in its box.
        const double scale = std::min({1.0, double(kThumbW) / o.width, double(kThumbH) / o.height});
        cairo_save(cr);
        cairo_translate(cr, x + (kThumbW - o.width * scale) / 2,
                        y + (kThumbH - o.height * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        std::string label = o.name;
        text.line(cr, label, {x, y + kThumbH + 2, double(kThumbW), 14}, {Face::Condensed, 10},
                  palette::kText, Align::Left);
        const std::string size =
            std::to_string(o.width) + " x " + std::to_string(o.height) +
            (o.frames > 1 ? "  (" + std::to_string(o.frames) + " frames)" : "");
        text.line(cr, size, {x, y + kThumbH + 16, double(kThumbW), 13}, {Face::Condensed, 9.5},
                  palette::kTextDim, Align::Left);
    }
    std::vector<uint8_t> png;
    if (!canvas.encodePng(png, error)) {
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

// Loads the library, then writes the contact sheet, the English pages and one folder per language,
// in that order.
bool writeReview(const std::string& dir, const std::vector<Output>& outputs, Resources& resources,
                 std::string& error)
{
    Library lib;
    if (!lib.load(outputs, error)) {
        return false;
    }
    std::error_code ec;
    // Directory errors are set aside in `ec` and show up later as failed writes.
    fs::create_directories(fs::path(dir) / "pages", ec);
    Report report;
    const TextPainter text(resources.fonts, report);
    if (!writeContactSheet(lib, outputs, text, fs::path(dir) / "contact_sheet.png", error) ||
        !writePages(lib, fs::path(dir) / "pages", error)) {
        return false;
    }
    for (int l = 0; l < kLanguageCount; ++l) {
        const Lang lang = static_cast<Lang>(l);
        const fs::path langDir = fs::path(dir) / langCode(lang);
        fs::create_directories(langDir, ec);
        if (!writeLanguage(lib, lang, langDir, error)) {
            return false;
        }
    }
    // Text that failed to lay out on the contact sheet is recorded in the report rather than
    // returned at once, so it is checked only after every image has been written.
    if (report.failed()) {
        error = report.message();
        return false;
    }
    return true;
}

}  // namespace bf::artgen
