#pragma once
// The words the editor draws as text at run time (menus, notices, file choosers, the about
// box, list entries), in the six languages of Language.h. A missing or empty translation
// falls back to English, so a lookup never gives a blank.
//
// Thread: any (constant tables, pure functions).
#include <cstdint>
#include <string>
#include <string_view>

namespace bf::editor {

enum class TextId : int32_t
{
    SaveMidiFileItem,    // "Save MIDI file…"
    CopyFilePathItem,    // "Copy file path"
    MidiNotWrittenTo,    // "The MIDI file could not be written to {}."
    ExportPathTooLong,   // "… the export folder's path is too long."
    ClipboardFailed,     // "The file path could not be put on the clipboard."
    SaveMidiFileTitle,   // "Save MIDI file"
    MidiFileFilter,      // "MIDI file"
    SaveMappingTitle,    // "save midi mapping"
    LoadMappingTitle,    // "load midi mapping"
    MappingFilter,       // "midi mapping"
    AboutBuild,          // "Build: "
    AboutConcept,        // "Information about concept and design: "
    AboutHelpPages,      // "Boomforge help pages"
    AboutProgramming,    // "programming: "
    AboutProject,        // "the Boomforge project"
    Output,              // "Out {}"
    AllChannels,         // "All"
    OneBar,              // "1 Bar"
    Bars,                // "{} Bars"
    NoNote,              // "NONE"
    KitTitle,            // "Kit: {}"
    KitLoading,          // "{} (loading…)"
    DefaultKit,          // "default kit"
    YourKit,             // "your kit"
    KitMissing,          // "The kit {} was not found: the default kit plays."
    KitNotLoaded,        // "The chosen kit could not be loaded."
    ImportKitButton,     // "Import Hydrogen kit…"
    ImportKitTitle,      // "Import Hydrogen kit"
    ImportKitTitleOf,    // "Import Hydrogen kit: {}"
    KitArchiveFilter,    // "Hydrogen drum kit"
    ImportReviewHint,    // "Click an instrument to change it (right-click: back)."
    ImportAction,        // "Import"
    CancelAction,        // "Cancel"
    NoInstrument,        // "(none)"
    ImportReading,       // "Reading {}…"
    ImportProgress,      // "Importing… {} %"
    KitImported,         // "Kit “{}” imported into your kit folder."
    KitImportedLeftOut,  // "Kit imported; left out: {}"
    KitNotImported,      // "The kit could not be imported: {}"
    ImportUnavailable,   // "Kit import is not available in this build."
    ImportBusy,          // "An import is running already."
    Count,
};
inline constexpr int32_t kTextCount = static_cast<int32_t>(TextId::Count);

// One text in the six languages (en de fr it es pt); null or "" where a translation is missing.
struct TextRow
{
    const char* words[6];
};
// The editor's texts, one row for each TextId.
extern const TextRow kTexts[kTextCount];

// Row `id` of `rows` in `language`: English when the language is unknown or its entry is null
// or empty; "" only for an id outside the table.
const char* lookUpText(const TextRow* rows, int32_t rowCount, int32_t id, int32_t language);

// A text of the editor's table in `language`.
const char* uiText(TextId id, int32_t language);
// The same with its "{}" replaced by `argument` (the text as it is when it has none).
std::string uiText(TextId id, int32_t language, std::string_view argument);

}  // namespace bf::editor
