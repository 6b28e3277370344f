// GrooveLibrary: the groove catalogue (super-styles, styles, grooves, fills) and the block of
// standard MIDI files holding their notes, parsed into event lists; resolves a GrooveSlot into
// the notes to play or export.
//
// Two libraries exist per plug-in instance (the core's and the editor's). Each loads from the
// developer pair "gd.bin" and "gr.bin" in the developer folder (platform::developerFolder())
// when both can be read, else from the module resources "gr.bin" (at most 5,000,000 bytes) and
// "gd.bin" (at most 1,000,000 bytes).
//
// Sharing: the parsed resources are immutable, so every library of the process that loads them
// shares one GrooveCatalogue (built by the first, freed with the last). What a library changes
// is its own: each item's working list (this library's scratch copy, with room for all of the
// item's notes) and, once a note map is set, each item's source list (a view of the shared
// notes that carries this library's note map; without a map the shared list itself serves). A
// developer pair or a catalogue from memory is parsed for its library alone.
//
// Threads: loading and clearing allocate (MT or setup, never RT); loading may wait briefly for
// another library of the process that is building the shared catalogue. resolve and resolveAs
// neither allocate nor lock, so they may run on the audio thread; they write the library's
// working list, so one thread resolves at a time in one library, and a resolved working list
// holds its notes until the next resolve of that library (of any item) that cuts or offsets.
// Different libraries may be used on different threads at once.
#pragma once

#include "grooves/GrooveCatalogue.h"
#include "grooves/GrooveItem.h"
#include "grooves/GrooveSlot.h"
#include "grooves/MidiEventList.h"
#include "grooves/PrefaultedAllocator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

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

    // Loads from the developer folder (platform::developerFolder(): $BFORG_DEV_DIR, and on
    // Windows C:\BFORG\ without it), else from the module resources. True when the catalogue
    // holds super-styles or its FromFile is set.
    bool load() noexcept;
    // Tries the pair of files (both read whole, both non-empty; an empty path skips the pair),
    // else the module resources. Returns as load().
    bool load(const std::string& cataloguePath, const std::string& blockPath) noexcept;
    // Loads from memory: the block (copied; may be empty) and the catalogue text. Returns as
    // load().
    bool loadFromMemory(std::string_view catalogue, const uint8_t* block,
                        size_t blockSize) noexcept;

    // Fills the slot: found flag, count result, name, or the event lists of a groove or fill
    // (see GrooveResolve.cpp). Returns the found flag.
    bool resolve(GrooveSlot& slot) noexcept;
    // Sets kind and count query, then resolves.
    bool resolveAs(int32_t kind, bool countQuery, GrooveSlot& slot) noexcept;

    // Lets go of the catalogue tree and the MIDI block.
    void clear() noexcept;

    // The catalogue root's FromFile (non-zero = true) and Path (kept, not used).
    bool fromFile() const noexcept;
    const std::string& path() const noexcept;
    const std::vector<GrooveSuperStyle>& superStyles() const noexcept;
    // Grooves and fills in the catalogue.
    size_t itemCount() const noexcept { return catalogue_ ? catalogue_->itemCount() : 0; }
    // The MIDI block; null and 0 when none is loaded.
    const uint8_t* block() const noexcept;
    size_t blockSize() const noexcept;
    // True when this library uses the catalogue shared by the libraries of the process.
    bool sharesCatalogue() const noexcept { return shared_; }

    // An item's notes as stored (through this library's note map), and the working list its
    // resolve writes (the same list for every item).
    const MidiEventList& source(const GrooveItem& item) const noexcept
    {
        return views_.empty() ? catalogue_->notes(item.index) : views_[item.index];
    }
    MidiEventList& working(const GrooveItem&) noexcept { return working_; }

    // Sets the note map (128 entries, not owned; null for none) on the source list of every
    // groove and fill of this library. The first map allocates this library's views of the
    // shared notes (MT). False when out of memory (the map is then not set).
    bool setNoteMap(const int8_t* map) noexcept;

    // The library's own slot for its selections.
    GrooveSlot& slot() noexcept { return slot_; }

private:
    // False when the pair cannot be used.
    bool loadPair(const std::string& cataloguePath, const std::string& blockPath) noexcept;
    bool loadResources() noexcept;
    // Takes the catalogue on and sizes the working list for its largest item. True when it has
    // a tree.
    bool use(std::shared_ptr<const GrooveCatalogue> catalogue, bool shared) noexcept;
    void prepareNotes(GrooveSlot& slot, const GrooveItem& item) noexcept;

    std::shared_ptr<const GrooveCatalogue> catalogue_;
    bool shared_ = false;
    // The working list and its events; by item index, views of the shared notes once a map is
    // set.
    MidiEventList working_;
    std::unique_ptr<MidiEvent[]> workingEvents_;
    std::vector<MidiEventList, PrefaultedAllocator<MidiEventList>> views_;
    GrooveSlot slot_;
};

}  // namespace bf
