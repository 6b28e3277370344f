#pragma once
// The painters of every picture, grouped by the page they belong to. Each paints the whole
// picture (all frames, stacked vertically) into the context's canvas. Painters that draw
// several pictures read which one from the context: `variant` (the enum or number named in the
// comment) and `key` (a translation key).
// Thread: one generator thread.
#include "tools/artgen/Paint.h"

namespace bf::artgen {

// Main pages and full-window pictures (945 x 582).
enum class MainPage
{
    Kit,
    Mixer,
    Grooves
};
void paintKitPage(PaintContext& p);
void paintMixerPage(PaintContext& p);
void paintGroovesPage(PaintContext& p);
void paintAboutPage(PaintContext& p);
void paintSettingsPage(PaintContext& p);
void paintStartLanguagePage(PaintContext& p);
// The first-run screen's "Choose your language" captions: large and bright enough that the
// dots of "ä" stand apart from the letter (at 11.5 px grey they merged into it).
inline constexpr Font kStartCaptionFont{Face::Sans, 13};
inline constexpr Rgba kStartCaptionColour = palette::kText;
// The navigation bar and the wordmark every main page shares.
void paintPageChrome(PaintContext& p, MainPage current);

// Kit page hit flashes.
enum class Flash
{
    Drum,
    HiHat,
    Ride,
    Bell,
    CrashL,
    CrashR,
    China
};
void paintFlash(PaintContext& p);  // variant: Flash

// Mixer controls.
void paintChannelLight(PaintContext& p);  // variant 1: the hit picture
void paintInvertPan(PaintContext& p);
void paintPanHandle(PaintContext& p);
void paintFaderHandle(PaintContext& p);  // variant 1: master
void paintCompSwitch(PaintContext& p);
void paintKnob(PaintContext& p);
void paintLinkSwitch(PaintContext& p);

// Grooves page controls.
enum class BarKind
{
    Fill,
    Groove,
    LeadIn
};
void paintBarBlock(PaintContext& p);      // variant: BarKind
void paintRowHighlight(PaintContext& p);  // variant 1: active row
void paintStyleHighlight(PaintContext& p);
void paintFolderIcon(PaintContext& p);
void paintNoteIcon(PaintContext& p);
void paintPlayButton(PaintContext& p);  // variant 1: composer
void paintVelocity(PaintContext& p);    // variant 0 soft, 1 normal, 2 heavy
void paintBlockRemove(PaintContext& p);
void paintGrooveNameBack(PaintContext& p);
void paintComposerClear(PaintContext& p);  // variant 1: undo
void paintDragDropNote(PaintContext& p);
void paintSelectGrooveNote(PaintContext& p);

// Settings page, its panels and their controls.
void paintMappingPanel(PaintContext& p);
void paintEdrumsPanel(PaintContext& p);
void paintNoteError(PaintContext& p);  // variant 1: the duplicate's partner
void paintCheckbox(PaintContext& p);
enum class SideIcon
{
    Clear,
    Defaults,
    Save,
    Load
};
void paintSideButton(PaintContext& p);  // variant: SideIcon; key: label
void paintFlag(PaintContext& p);        // variant: 2 x Lang + 1 for the small flag
enum class MenuIcon
{
    Mapping,
    Edrums,
    Preferences,
    Language
};
void paintMenuButton(PaintContext& p);   // variant: MenuIcon; key: label
void paintScaleButton(PaintContext& p);  // variant: percent
void paintScaleTitle(PaintContext& p);
void paintImportSignatureCheckbox(PaintContext& p);
void paintImportSignatureDescription(PaintContext& p);
void paintToggle(PaintContext& p);  // key: label
void paintPresetsButton(PaintContext& p);
void paintSlotHighlight(PaintContext& p);
void paintStepButton(PaintContext& p);  // variant 1: up
void paintRemoveButton(PaintContext& p);
void paintMidiToggle(PaintContext& p);  // key: label
void paintDuplicateHint(PaintContext& p);

// Dialogs, notices and their buttons; first-run screen and about box parts.
enum class Dialog
{
    RemoveNote,
    ResetMapping,
    MainNotesEmpty,
    DontSaveProject,
    SampleRateLow,
    NoteAssigned,
    ContentMissing,
    ContentWrong,
    ClearMapping
};
void paintDialog(PaintContext& p);        // variant: Dialog
void paintDialogButton(PaintContext& p);  // variant 1: primary; key: label
void paintCheckVersion(PaintContext& p);
void paintLanguageNext(PaintContext& p);
void paintNoWriteAccess(PaintContext& p);
void paintStartArrow(PaintContext& p);
void paintPlaceholder(PaintContext& p);

}  // namespace bf::artgen
