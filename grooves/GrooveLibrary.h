// GrooveLibrary: the groove catalogue (super-styles, styles, grooves, fills) and the block of
// standard MIDI files holding their notes, parsed into event lists; resolves a GrooveSlot into
// the notes to play or export.
//
// Two libraries exist per plug-in instance (the core's and the editor's). Each loads from the
// developer pair "gd.bin" and "gr.bin" in the folder named by $BFORG_DEV_DIR when both can be
// read, else from the module resources "gr.bin" (at most 5,000,000 bytes) and "gd.bin" (at most
// 1,000,000 bytes).
//
// Threads: loading and clearing allocate (MT or setup, never RT). resolve and resolveAs neither
// allocate nor lock (every item's working list has room for all of its notes), so they may run
// on the audio thread; they write the item's working list, so one thread resolves at a time.
#pragma once

#include "grooves/EventPool.h"
#include "grooves/GrooveItem.h"
#include "grooves/GrooveSlot.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

class XmlElement;

class GrooveLibrary
{
public:
    static constexpr size_t kMaxCatalogueBytes = 1'000'000;
    static constexpr size_t kMaxBlockBytes = 5'000'000;
    static constexpr const char* kCatalogueName = "gd.bin";
    static constexpr const char* kBlockName = "gr.bin";
    static constexpr const char* kDeveloperFolderVariable = "BFORG_DEV_DIR";

    GrooveLibrary();
    ~GrooveLibrary();
    GrooveLibrary(const GrooveLibrary&) = delete;
    GrooveLibrary& operator=(const GrooveLibrary&) = delete;

    // Loads from the developer folder ($BFORG_DEV_DIR; none when unset or empty), else from the
    // module resources. True when a catalogue was parsed.
    bool load() noexcept;
    // Tries the pair of files (both read whole, both non-empty; an empty path skips the pair),
    // else the module resources. True when a catalogue was parsed.
    bool load(const std::string& cataloguePath, const std::string& blockPath) noexcept;
    // Loads from memory: the block (may be empty) and the catalogue text. True when a
    // catalogue was parsed.
    bool loadFromMemory(std::string_view catalogue, const uint8_t* block,
                        size_t blockSize) noexcept;

    // Fills the slot: found flag, count result, name, or the event lists of a groove or fill
    // (see GrooveResolve.cpp). Returns the found flag.
    bool resolve(GrooveSlot& slot) noexcept;
    // Sets kind and count query, then resolves.
    bool resolveAs(int32_t kind, bool countQuery, GrooveSlot& slot) noexcept;

    // Frees the catalogue tree and the MIDI block.
    void clear() noexcept;

    // The catalogue root's FromFile (non-zero = true) and Path (kept, not used).
    bool fromFile() const noexcept { return fromFile_; }
    const std::string& path() const noexcept { return path_; }
    const std::vector<GrooveSuperStyle>& superStyles() const noexcept { return superStyles_; }
    // Grooves and fills in the catalogue.
    size_t itemCount() const noexcept { return itemCount_; }
    // The MIDI block; null and 0 when none is loaded.
    const uint8_t* block() const noexcept { return block_.get(); }
    size_t blockSize() const noexcept { return blockSize_; }

    // Sets the note map (128 entries, not owned; null for none) on the source list of every
    // groove and fill.
    void setNoteMap(const int8_t* map) noexcept;

    // The library's own slot for its selections.
    GrooveSlot& slot() noexcept { return slot_; }

private:
    // False when the pair cannot be used; else `parsed` tells whether the catalogue parsed.
    bool loadPair(const std::string& cataloguePath, const std::string& blockPath,
                  bool& parsed) noexcept;
    bool loadResources() noexcept;
    // Replaces the tree (the block stays) by the catalogue in `text`.
    bool parseCatalogue(const char* text, size_t length) noexcept;
    // Name, path, offset and size of a groove or fill, and its notes parsed from the block.
    void readItem(const XmlElement& element, GrooveItem& item);
    void clearTree() noexcept;
    void prepareNotes(GrooveSlot& slot, GrooveItem& item) noexcept;

    bool fromFile_ = false;
    std::string path_;
    std::vector<GrooveSuperStyle> superStyles_;
    size_t itemCount_ = 0;
    std::unique_ptr<uint8_t[]> block_;
    size_t blockSize_ = 0;
    GrooveSlot slot_;

    // Storage of every item's source and working events.
    EventPool sourceEvents_;
    EventPool workingEvents_;
    // Reused for parsing each item before its notes move into the pools.
    MidiFile scratch_;
};

}  // namespace bf
