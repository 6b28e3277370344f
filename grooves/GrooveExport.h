// MIDI export of grooves, fills and compositions as standard MIDI files, and the place of the
// temporary file that the editor drags into the host.
//
// Export folder: the folder on line 1 of the pointer file when it names an existing folder,
// else the developer folder when it exists, else the Documents settings folder
// ([Documents]/QUILL_AUDIO/Boomforge/Settings/, which the plug-in creates at start-up; it is not
// created here). The temporary file kTemporaryMidiName in it is overwritten by every drag.
//
// Every function reports failure by its result and never throws. A failed export may leave the
// target file truncated; bad records and blocks are refused before the file is touched.
//
// Threads: MT (or any thread but RT): exports resolve slots in the library (one thread at a
// time per library, as for GrooveLibrary::resolve), allocate and write files.
#pragma once

#include "grooves/GrooveSlot.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace bf {

class GrooveLibrary;
class SettingsStore;

inline constexpr const char* kTemporaryMidiName = "bforg.mid";
inline constexpr const char* kCompositionTrackName = "BFORG Composition";
inline constexpr int32_t kCompositionDivision = 480;  // ticks per quarter note

// The export folder for the folders of `store`, ending in the path separator; "" when the
// composed path would be too long for the settings store.
std::string exportFolder(const SettingsStore& store) noexcept;
// The same for the running system's folders (SettingsFolders::fromSystem()).
std::string exportFolder() noexcept;
// The export folder followed by kTemporaryMidiName; "" when too long.
std::string temporaryMidiPath(const SettingsStore& store) noexcept;
std::string temporaryMidiPath() noexcept;

// Writes one groove (kind 3) or fill (kind 4) to `path` as a format-1 file with the item's
// track name and division, the slot's velocity offset and, for a groove whose bars is not
// GrooveSlot::kWholeItem, cut to that many bars: notes starting after the cut are dropped,
// notes sounding across it end just before it. Fills are always exported whole. The notes are
// written through the library's note map; the time signature of the item is written when
// `importSignature` is set.
//
// `library`: null, or a library without a catalogue, writes the raw bytes to `path` unchanged.
// `raw`, `size`: the item's own standard MIDI file (the slot's rawData and size after
// resolving); null takes them from the slot resolved in `library`.
// False when the slot does not address a groove or fill of the library, when there is nothing
// to write, or when `path` cannot be written.
bool exportItem(GrooveLibrary* library, const GrooveSlot& slot, const uint8_t* raw, size_t size,
                bool importSignature, const std::string& path) noexcept;

// One block of a composition: the record and the bars it takes in the composition.
struct CompositionBlock
{
    GrooveSlot slot;
    int32_t bars = 1;  // 1..GrooveSlot::kWholeItem
};

// The block a record makes when it joins the composition: bars is the record's bars when
// they cut the item, else the item's bar count (at least 1). None when the record does not
// address a groove or fill.
std::optional<CompositionBlock> makeCompositionBlock(GrooveLibrary& library,
                                                     const GrooveSlot& slot) noexcept;

// Writes the blocks one after the other to `path` as one format-1 file named
// kCompositionTrackName, division kCompositionDivision: each block contributes the notes of
// its first `bars` bars (through the note map), shifted by the bars before it in the first
// block's time signature, with `velocityOffset` added to every velocity above 0 (limited to
// 1..127). The first block's time signature is written when `importSignature` is set.
// False for no blocks, a block that does not address a groove or fill or has bars outside
// 1..kWholeItem, or a path that cannot be written.
bool exportComposition(GrooveLibrary& library, std::span<const CompositionBlock> blocks,
                       int32_t velocityOffset, bool importSignature,
                       const std::string& path) noexcept;

}  // namespace bf
