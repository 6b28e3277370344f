/*
 * Builds the image table: the ordered list of pictures the generator paints, each with its size,
 * frame count, language, painter, painter variant, label key and the table indices that name it.
 * imageTablePictures feeds the table entry by entry into a TableBuilder. Its helpers append one
 * entry (single), one entry per language with only English indexed (translated), one entry per
 * language on consecutive indices (group) or indexed placeholders (reserved). groupLanguages and
 * groupMemberName set the language order inside a group and each member's file name. Order
 * matters, because the generator checks each translation against the English picture entered just
 * before it.
 */
#include "tools/artgen/ImageTable.h"

#include "tools/artgen/Layout.h"
#include "tools/artgen/Painters.h"

namespace bf::artgen {

namespace {

using namespace layout;

// Appends to a vector owned by the caller. It holds a reference, so that vector must outlive the
// builder.
class TableBuilder
{
public:
    explicit TableBuilder(std::vector<PictureDef>& out) : out_(out) {}

    // Entries made here are English and leave the trailing flags at their defaults. The generator
    // therefore fails them if their words vary by language.
    void single(int index, const std::string& name, int width, int height, int frames,
                Painter paint, int variant = 0, const char* key = nullptr)
    {
        for (PictureDef& picture : out_) {
            if (picture.name == name) {  // a name listed twice names one picture
                // The first call's size, painter and variant are kept, and the later arguments are
                // ignored. Index 21 repeats master_control.png, so that picture carries indices
                // {9, 21}.
                picture.indices.push_back(index);
                return;
            }
        }
        out_.push_back({name, width, height, frames, Lang::En, {index}, paint, variant, key});
    }

    // A picture with words that the table names once: the English picture keeps its index
    // and name; the other languages follow it as extra pictures named by the group suffix
    // rule ("mixer.png", "mixerDE.png", ...), which only the editor's language choice names.
    void translated(int index, const std::string& name, int width, int height, int frames,
                    Painter paint, int variant = 0, const char* key = nullptr)
    {
        // Full-page pictures in languages other than English are flagged for the check against the
        // English picture.
        const bool page = width == kPageWidth && height == kPageHeight;
        // Drops the last four characters, the ".png" extension, so "mixer.png" gives the stem
        // "mixer".
        const std::string stem = name.substr(0, name.size() - 4);
        // Languages are taken in enum order, English first. Only English keeps the given name and
        // the table index: index 1 stays on mixer.png, while the German member is mixerDE.png with
        // no index.
        for (int k = 0; k < kLanguageCount; ++k) {
            const Lang lang = static_cast<Lang>(k);
            out_.push_back({k == 0 ? name : groupMemberName(stem, lang, false), width, height,
                            frames, lang, k == 0 ? std::vector<int>{index} : std::vector<int>{},
                            paint, variant, key, true, page && k != 0});
        }
    }

    // Each language takes its own index, first + k, in the order given by groupLanguages. For
    // example, group(52, "warning_no_write_access", Flags) gives the plain name at 52, then DE at
    // 53, FR at 54, ES at 55, PT at 56 and IT at 57. Unlike single, no duplicate check is made.
    void group(int first, const std::string& stem, GroupOrder order, int width, int height,
               int frames, Painter paint, int variant = 0, const char* key = nullptr)
    {
        const auto& langs = groupLanguages(order);
        for (int k = 0; k < kLanguageCount; ++k) {
            // Only the DragDrop order gives the English member an EN suffix.
            out_.push_back({groupMemberName(stem, langs[k], order == GroupOrder::DragDrop),
                            width,
                            height,
                            frames,
                            langs[k],
                            {first + k},
                            paint,
                            variant,
                            key,
                            true});
        }
    }

    // Six entries no page shows: tiny transparent placeholders.
    void reserved(int first)
    {
        // Goes through single, so each placeholder gets one index and a name built from it:
        // reserved(127) makes reserved127.png onward, one per language.
        for (int k = 0; k < kLanguageCount; ++k) {
            single(first + k, "reserved" + std::to_string(first + k) + ".png", 1, 1, 1,
                   paintPlaceholder);
        }
    }

private:
    std::vector<PictureDef>& out_;
};

// Pixel size taken from a layout rectangle. The cast truncates, so a width of 40.7 gives 40.
int w(const Rect& r)
{
    return static_cast<int>(r.w);
}
int h(const Rect& r)
{
    return static_cast<int>(r.h);
}

}  // namespace

// A language's position in these arrays is its offset from the group's first index. The three
// orders differ only in where Es, It and Pt sit, and any order other than Flags and DragDrop gets
// the standard one.
const std::array<Lang, kLanguageCount>& groupLanguages(GroupOrder order)
{
    static const std::array<Lang, kLanguageCount> standard = {Lang::En, Lang::De, Lang::Fr,
                                                              Lang::It, Lang::Es, Lang::Pt};
    static const std::array<Lang, kLanguageCount> flags = {Lang::En, Lang::De, Lang::Fr,
                                                           Lang::Es, Lang::Pt, Lang::It};
    static const std::array<Lang, kLanguageCount> dragDrop = {Lang::En, Lang::De, Lang::Fr,
                                                              Lang::Es, Lang::It, Lang::Pt};
    switch (order) {
        case GroupOrder::Flags:
            return flags;
        case GroupOrder::DragDrop:
            return dragDrop;
        default:
            return standard;
    }
}

std::string groupMemberName(const std::string& stem, Lang lang, bool englishSuffix)
{
    // Indexed by the Lang value, so entry k must be the suffix for Lang k. English has no suffix
    // unless englishSuffix asks for "EN".
    static const char* const suffixes[kLanguageCount] = {"", "DE", "FR", "IT", "ES", "PT"};
    const char* suffix = suffixes[static_cast<int>(lang)];
    if (lang == Lang::En && englishSuffix) {
        suffix = "EN";
    }
    // For example, stem "btn_ok" with Lang::Fr gives "btn_okFR.png".
    return stem + suffix + ".png";
}

std::vector<PictureDef> imageTablePictures()
{
    std::vector<PictureDef> out;
    TableBuilder t(out);
    const int W = kPageWidth, H = kPageHeight;
    // Packs language and size into the flag painter's variant: twice the Lang value, plus 1 for
    // the small flag. German large is 2 and German small is 3.
    const auto flag = [](Lang lang, bool small) { return 2 * static_cast<int>(lang) + small; };

    // Calls go in rising index order, which also fixes the order of the outputs and the manifest.
    t.translated(0, "start.png", W, H, 1, paintKitPage);
    t.translated(1, "mixer.png", W, H, 1, paintMixerPage);
    t.translated(2, "grooves.png", W, H, 1, paintGroovesPage);
    t.translated(3, "about.png", W, H, 1, paintAboutPage);
    // One painter can draw several entries, told apart by the variant argument (here 0 and 1).
    t.single(4, "instrument_active.png", w(kLight), h(kLight), 2, paintChannelLight, 0);
    t.single(5, "instrument_hit.png", w(kLight), h(kLight), 2, paintChannelLight, 1);
    t.translated(6, "invert_panning.png", w(kInvertPan), h(kInvertPan), 2, paintInvertPan);
    t.single(7, "pan_control.png", 12, h(kPan), 1, paintPanHandle);
    t.single(8, "volume_control.png", w(kFader), int(kFaderHandleHeight), 1, paintFaderHandle, 0);
    t.single(9, "master_control.png", w(kFader), int(kFaderHandleHeight), 1, paintFaderHandle, 1);
    t.single(10, "bar_fill.png", 34, 34, 1, paintBarBlock, int(BarKind::Fill));
    t.single(11, "bar_groove.png", 34, 34, 1, paintBarBlock, int(BarKind::Groove));
    t.single(12, "bar_lead_in.png", 34, 34, 1, paintBarBlock, int(BarKind::LeadIn));
    t.translated(13, "boost.png", w(kComp), h(kComp), 2, paintCompSwitch);
    t.single(14, "highlight_grooves_fills.png", 275, 19, 1, paintRowHighlight, 0);
    t.single(15, "highlight_grooves_fills_active.png", 275, 19, 1, paintRowHighlight, 1);
    t.single(16, "highlight_style.png", 205, 19, 1, paintStyleHighlight);
    t.single(17, "icon_folder.png", 12, 12, 1, paintFolderIcon);
    t.single(18, "icon_note.png", 12, 12, 1, paintNoteIcon);
    // 128 frames, stacked in one picture.
    t.single(19, "knob.png", w(kKnob), h(kKnob), 128, paintKnob);
    t.single(20, "link_active.png", int(kLinkSize), int(kLinkSize), 2, paintLinkSwitch);
    t.single(21, "master_control.png", w(kFader), int(kFaderHandleHeight), 1, paintFaderHandle, 1);
    t.single(22, "play.png", w(kNavPlay), h(kNavPlay), 2, paintPlayButton, 0);
    t.single(23, "play_composer.png", w(kComposerPlay), h(kComposerPlay), 2, paintPlayButton, 1);
    t.single(24, "vel_soft.png", w(kVelocity), h(kVelocity), 2, paintVelocity, 0);
    t.single(25, "vel_normal.png", w(kVelocity), h(kVelocity), 2, paintVelocity, 1);
    t.single(26, "vel_heavy.png", w(kVelocity), h(kVelocity), 2, paintVelocity, 2);
    t.single(27, "close.png", 10, 10, 1, paintBlockRemove);
    t.single(28, "bk_groovenames.png", w(kGrooveName), h(kGrooveName), 1, paintGrooveNameBack);
    t.single(29, "btn_composer_clear.png", w(kComposerClear), h(kComposerClear), 1,
             paintComposerClear, 0);
    t.single(30, "btn_composer_clear_undo.png", w(kComposerUndo), h(kComposerUndo), 1,
             paintComposerClear, 1);
    t.single(31, "hitstart-bell.png", 40, 24, 1, paintFlash, int(Flash::Bell));
    t.single(32, "hitstart-china.png", 150, 70, 1, paintFlash, int(Flash::China));
    t.single(33, "hitstart-crashL.png", 202, 50, 1, paintFlash, int(Flash::CrashL));
    t.single(34, "hitstart-crashR.png", 202, 50, 1, paintFlash, int(Flash::CrashR));
    t.single(35, "hitstart-drum.png", 62, 40, 1, paintFlash, int(Flash::Drum));
    t.single(36, "hitstart-hihat.png", 130, 44, 1, paintFlash, int(Flash::HiHat));
    t.single(37, "hitstart-ride.png", 184, 76, 1, paintFlash, int(Flash::Ride));
    t.translated(38, "settings_mapping.png", w(kMappingPanel), h(kMappingPanel), 1,
                 paintMappingPanel);
    t.single(39, "mapping_note_error.png", 58, 19, 1, paintNoteError, 0);
    t.single(40, "mapping_note_error2.png", 58, 19, 1, paintNoteError, 1);
    t.single(41, "btn_checkbox.png", w(kSavingCheckbox), h(kSavingCheckbox), 2, paintCheckbox);
    // The last argument is the strings key for the label, passed to the painter through the
    // picture's key.
    t.translated(42, "btn_settings_clear.png", w(kSideClear), h(kSideClear), 1, paintSideButton,
                 int(SideIcon::Clear), "settings.clear");
    t.translated(43, "btn_settings_defaults.png", w(kSideDefaults), h(kSideDefaults), 1,
                 paintSideButton, int(SideIcon::Defaults), "settings.defaults");
    t.translated(44, "btn_settings_load.png", w(kSideLoad), h(kSideLoad), 1, paintSideButton,
                 int(SideIcon::Load), "settings.load");
    t.translated(45, "btn_settings_save.png", w(kSideSave), h(kSideSave), 1, paintSideButton,
                 int(SideIcon::Save), "settings.save");
    // The flag buttons follow En, De, Fr, Es, Pt, It, the same order as GroupOrder::Flags.
    t.single(46, "btn_flag_en.png", w(kFlag), h(kFlag), 2, paintFlag, flag(Lang::En, false));
    t.single(47, "btn_flag_de.png", w(kFlag), h(kFlag), 2, paintFlag, flag(Lang::De, false));
    t.single(48, "btn_flag_fr.png", w(kFlag), h(kFlag), 2, paintFlag, flag(Lang::Fr, false));
    t.single(49, "btn_flag_es.png", w(kFlag), h(kFlag), 2, paintFlag, flag(Lang::Es, false));
    t.single(50, "btn_flag_pt.png", w(kFlag), h(kFlag), 2, paintFlag, flag(Lang::Pt, false));
    t.single(51, "btn_flag_it.png", w(kFlag), h(kFlag), 2, paintFlag, flag(Lang::It, false));
    // A group takes one index per language, which is why the next entry starts at 58.
    t.group(52, "warning_no_write_access", GroupOrder::Flags, w(kWriteAccess), h(kWriteAccess), 1,
            paintNoWriteAccess);
    t.group(58, "import_signature_description", GroupOrder::Flags, 370, 100, 1,
            paintImportSignatureDescription);
    t.single(64, "btn_flag_en_s.png", w(kFlagSmall), h(kFlagSmall), 2, paintFlag,
             flag(Lang::En, true));
    t.single(65, "btn_flag_de_s.png", w(kFlagSmall), h(kFlagSmall), 2, paintFlag,
             flag(Lang::De, true));
    t.single(66, "btn_flag_fr_s.png", w(kFlagSmall), h(kFlagSmall), 2, paintFlag,
             flag(Lang::Fr, true));
    t.single(67, "btn_flag_es_s.png", w(kFlagSmall), h(kFlagSmall), 2, paintFlag,
             flag(Lang::Es, true));
    t.single(68, "btn_flag_pt_s.png", w(kFlagSmall), h(kFlagSmall), 2, paintFlag,
             flag(Lang::Pt, true));
    t.single(69, "btn_flag_it_s.png", w(kFlagSmall), h(kFlagSmall), 2, paintFlag,
             flag(Lang::It, true));
    t.group(70, "btn_language_next", GroupOrder::Flags, w(kNext), h(kNext), 1, paintLanguageNext);
    // As a single entry, this page fails generation if its painter's words differ by language.
    t.single(76, "start_language.png", W, H, 1, paintStartLanguagePage);
    t.single(77, "start_language_arrow_big.png", w(kArrow), h(kArrow), 1, paintStartArrow);
    t.group(78, "grooves_draganddrop_note", GroupOrder::DragDrop, w(kDragHint), h(kDragHint), 1,
            paintDragDropNote);
    t.group(84, "note_select_groove_to_show_fills", GroupOrder::Standard, w(kFillsHint),
            h(kFillsHint), 1, paintSelectGrooveNote);
    t.translated(90, "settings.png", W, H, 1, paintSettingsPage);
    t.translated(91, "btn_get_drum_module_presets.png", w(kPresets), h(kPresets), 1,
                 paintPresetsButton);
    t.translated(92, "btn_hh_pedal_cc.png", 220, 20, 2, paintToggle, 0, "edrums.pedal_cc");
    t.translated(93, "btn_pedal_close_on_cc.png", 220, 20, 2, paintToggle, 0, "edrums.close_on_cc");
    t.translated(94, "btn_polypressure_on.png", 220, 20, 2, paintToggle, 0, "edrums.poly_pressure");
    t.translated(95, "btn_settings_menu_mapping.png", w(kMenu), h(kMenu), 2, paintMenuButton,
                 int(MenuIcon::Mapping), "menu.mapping");
    t.translated(96, "btn_settings_menu_edrums.png", w(kMenu), h(kMenu), 2, paintMenuButton,
                 int(MenuIcon::Edrums), "menu.edrums");
    t.translated(97, "btn_settings_menu_preferences.png", w(kMenu), h(kMenu), 2, paintMenuButton,
                 int(MenuIcon::Preferences), "menu.preferences");
    t.translated(98, "btn_settings_menu_language.png", w(kMenu), h(kMenu), 2, paintMenuButton,
                 int(MenuIcon::Language), "menu.language");
    // The variant carries the percentage from the file name.
    t.single(99, "btn_settings_uiscale_80.png", 110, 40, 2, paintScaleButton, 80);
    t.single(100, "btn_settings_uiscale_100.png", 110, 40, 2, paintScaleButton, 100);
    t.single(101, "btn_settings_uiscale_125.png", 110, 40, 2, paintScaleButton, 125);
    t.single(102, "btn_settings_uiscale_150.png", 110, 40, 2, paintScaleButton, 150);
    t.single(103, "btn_settings_uiscale_175.png", 110, 40, 2, paintScaleButton, 175);
    t.single(104, "btn_settings_uiscale_200.png", 110, 40, 2, paintScaleButton, 200);
    t.single(105, "ui_scale_title.png", 90, 40, 1, paintScaleTitle);
    t.single(106, "btn_import_signature.png", 90, 20, 2, paintImportSignatureCheckbox);
    t.translated(107, "hh_pedal_cc.png", w(kEdrumsPanel), h(kEdrumsPanel), 1, paintEdrumsPanel);
    t.single(108, "slot_selected.png", 60, 23, 2, paintSlotHighlight);
    // Full-page dialogs use group rather than translated, so each language has its own index and
    // none is flagged for the check against English.
    t.group(109, "confirm_clear_mapping", GroupOrder::Standard, W, H, 1, paintDialog,
            int(Dialog::ClearMapping));
    t.group(115, "warning_content_wrong", GroupOrder::Standard, W, H, 1, paintDialog,
            int(Dialog::ContentWrong));
    t.group(121, "warning_content_missing", GroupOrder::Standard, W, H, 1, paintDialog,
            int(Dialog::ContentMissing));
    // Placeholders fill indices 127 onward, one per language, up to 133.
    t.reserved(127);
    t.group(133, "btn_close", GroupOrder::Standard, w(kNoticeClose), h(kNoticeClose), 1,
            paintDialogButton, 1, "button.close");
    t.group(139, "btn_ok", GroupOrder::Standard, w(kOk), h(kOk), 1, paintDialogButton, 1,
            "button.ok");
    t.group(145, "btn_cancel", GroupOrder::Standard, w(kCancel), h(kCancel), 1, paintDialogButton,
            0, "button.cancel");
    t.group(151, "warning_settings_dont_save_project", GroupOrder::Standard, W, H, 1, paintDialog,
            int(Dialog::DontSaveProject));
    t.group(157, "warning_samplerate_low", GroupOrder::Standard, W, H, 1, paintDialog,
            int(Dialog::SampleRateLow));
    // Same painter, variant and label key as btn_ok, but with its own size.
    t.group(163, "btn_ok_simple", GroupOrder::Standard, w(kOkSimple), h(kOkSimple), 1,
            paintDialogButton, 1, "button.ok");
    t.group(169, "confirm_remove_note", GroupOrder::Standard, W, H, 1, paintDialog,
            int(Dialog::RemoveNote));
    t.group(175, "confirm_reset_mapping", GroupOrder::Standard, W, H, 1, paintDialog,
            int(Dialog::ResetMapping));
    t.group(181, "warning_main_notes_empty", GroupOrder::Standard, W, H, 1, paintDialog,
            int(Dialog::MainNotesEmpty));
    t.group(187, "warning_note_already_assigned", GroupOrder::Standard, W, H, 1, paintDialog,
            int(Dialog::NoteAssigned));
    t.group(193, "warning_tp_note_already_assigned", GroupOrder::Standard, 330, 40, 1,
            paintDuplicateHint);
    t.group(199, "about_check_version", GroupOrder::Standard, w(kCheckVersion), h(kCheckVersion), 1,
            paintCheckVersion);
    // Placeholders fill indices 205 to 210, before btn_MIDI_learn.png at 211.
    t.reserved(205);
    t.translated(211, "btn_MIDI_learn.png", w(kMidiLearn), h(kMidiLearn), 2, paintMidiToggle, 0,
                 "settings.midi_learn");
    t.translated(212, "btn_MIDI_out.png", w(kMidiOut), h(kMidiOut), 2, paintMidiToggle, 0,
                 "settings.midi_out");
    // Same painter as slot_selected.png, at a different size.
    t.single(213, "mapping_note_selected.png", 92, 23, 2, paintSlotHighlight);
    // Variant 1 is used for the up button and 0 for the down button, matching the file names.
    t.single(214, "btn_mapping_note_up.png", 12, 11, 1, paintStepButton, 1);
    t.single(215, "btn_mapping_note_down.png", 12, 11, 1, paintStepButton, 0);
    t.single(216, "btn_mapping_note_remove.png", 14, 11, 1, paintRemoveButton);
    return out;
}

}  // namespace bf::artgen
