#pragma once
// The painters of every picture, grouped by the page they belong to. Each paints the whole
// picture (all frames, stacked vertically) into the context's canvas.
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
void paintFlash(PaintContext& p, Flash flash);

// Mixer controls.
void paintChannelLight(PaintContext& p, bool hit);
void paintInvertPan(PaintContext& p);
void paintPanHandle(PaintContext& p);
void paintFaderHandle(PaintContext& p, bool master);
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
void paintBarBlock(PaintContext& p, BarKind kind);
void paintRowHighlight(PaintContext& p, bool active);
void paintStyleHighlight(PaintContext& p);
void paintFolderIcon(PaintContext& p);
void paintNoteIcon(PaintContext& p);
void paintPlayButton(PaintContext& p, bool composer);
void paintVelocity(PaintContext& p, int level);
void paintBlockRemove(PaintContext& p);
void paintGrooveNameBack(PaintContext& p);
void paintComposerClear(PaintContext& p, bool undo);
void paintDragDropNote(PaintContext& p);
void paintSelectGrooveNote(PaintContext& p);

// Settings page, its panels and their controls.
void paintMappingPanel(PaintContext& p);
void paintEdrumsPanel(PaintContext& p);
void paintNoteError(PaintContext& p, bool partner);
void paintCheckbox(PaintContext& p);
enum class SideIcon
{
    Clear,
    Defaults,
    Save,
    Load
};
void paintSideButton(PaintContext& p, const char* key, SideIcon icon);
void paintFlag(PaintContext& p, Lang lang, bool small);
enum class MenuIcon
{
    Mapping,
    Edrums,
    Preferences,
    Language
};
void paintMenuButton(PaintContext& p, const char* key, MenuIcon icon);
void paintScaleButton(PaintContext& p, int percent);
void paintScaleTitle(PaintContext& p);
void paintImportSignatureCheckbox(PaintContext& p);
void paintImportSignatureDescription(PaintContext& p);
void paintToggle(PaintContext& p, const char* key);
void paintPresetsButton(PaintContext& p);
void paintSlotHighlight(PaintContext& p);
void paintStepButton(PaintContext& p, bool up);
void paintRemoveButton(PaintContext& p);
void paintMidiToggle(PaintContext& p, const char* key);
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
void paintDialog(PaintContext& p, Dialog dialog);
void paintDialogButton(PaintContext& p, const char* key, bool primary);
void paintCheckVersion(PaintContext& p);
void paintLanguageNext(PaintContext& p);
void paintNoWriteAccess(PaintContext& p);
void paintStartArrow(PaintContext& p);
void paintPlaceholder(PaintContext& p);

}  // namespace bf::artgen
