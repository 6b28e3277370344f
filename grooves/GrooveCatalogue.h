// GrooveCatalogue: the parsed groove library - the catalogue tree, the MIDI block and every
// item's notes as read from its file. Built once and never changed afterwards, so one catalogue
// serves every GrooveLibrary of the process that loads the same resources; each library keeps
// its own note map and working lists on top of it.
//
// Threads: build allocates (not RT); a built catalogue is read-only: any thread, RT included.
#pragma once

#include "grooves/EventPool.h"
#include "grooves/GrooveItem.h"
#include "grooves/MidiEventList.h"
#include "grooves/PrefaultedAllocator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

class MidiFile;
class XmlDocument;
class XmlElement;

class GrooveCatalogue
{
public:
    ~GrooveCatalogue();
    GrooveCatalogue(const GrooveCatalogue&) = delete;
    GrooveCatalogue& operator=(const GrooveCatalogue&) = delete;

    // Takes the MIDI block over (may be null) and parses the catalogue document `text` (may be
    // empty: no tree). Every item's file is read from the block as far as the block reaches.
    // Null only when memory runs out.
    static std::shared_ptr<const GrooveCatalogue> build(std::string_view text,
                                                        std::unique_ptr<uint8_t[]> block,
                                                        size_t blockSize) noexcept;
    // The same with a block that lives elsewhere for at least as long as the catalogue (a
    // module resource), and the document in a buffer that the parse may change and takes over.
    static std::shared_ptr<const GrooveCatalogue> build(std::unique_ptr<char[]> text,
                                                        size_t textSize, const uint8_t* block,
                                                        size_t blockSize) noexcept;

    // The catalogue from its packed form (GroovePack.h), made from a catalogue document of
    // `catalogueSize` bytes and the MIDI block given here, which lives elsewhere for at least
    // as long as the catalogue, as the pack does: the notes are views of the pack's events.
    // Null when the pack does not match (another build, another catalogue or block) or is
    // damaged, or when memory runs out.
    static std::shared_ptr<const GrooveCatalogue> fromPack(std::span<const uint8_t> pack,
                                                           size_t catalogueSize,
                                                           const uint8_t* block,
                                                           size_t blockSize) noexcept;

    bool fromFile() const noexcept { return fromFile_; }
    const std::string& path() const noexcept { return path_; }
    const std::vector<GrooveSuperStyle>& superStyles() const noexcept { return superStyles_; }
    // Grooves and fills, the range of GrooveItem::index.
    size_t itemCount() const noexcept { return notes_.size(); }
    const uint8_t* block() const noexcept { return block_; }
    size_t blockSize() const noexcept { return blockSize_; }
    // The notes of item `index` as stored (0..itemCount()-1); no note map.
    const MidiEventList& notes(uint32_t index) const noexcept { return notes_[index]; }

private:
    GrooveCatalogue();
    // The block is either owned or lent (one of the two is null).
    static std::shared_ptr<const GrooveCatalogue> create(std::unique_ptr<char[]> text,
                                                         size_t textSize,
                                                         std::unique_ptr<uint8_t[]> ownedBlock,
                                                         size_t blockSize,
                                                         const uint8_t* lentBlock) noexcept;
    // Parses a document held in `text` (`size` bytes, taken over).
    void parse(std::unique_ptr<char[]> text, size_t size);
    void clearTree() noexcept;
    void readItem(const XmlElement& element, GrooveItem& item, MidiFile& reader);
    // The next `count` places of items_ (which was sized for every item); empty when the tree
    // has more items than were counted.
    std::span<GrooveItem> takeItems(size_t count) noexcept;

    bool fromFile_ = false;
    std::string path_;
    std::vector<GrooveSuperStyle> superStyles_;
    // Every groove and fill: a style's grooves side by side, then each groove's fills side by
    // side. Sized once; the tree's spans point into it.
    std::vector<GrooveItem, PrefaultedAllocator<GrooveItem>> items_;
    size_t itemsTaken_ = 0;
    // The parsed document whose attribute values the items' texts view (null for a catalogue
    // from a pack, whose texts are views of the pack).
    std::unique_ptr<XmlDocument> document_;
    std::unique_ptr<uint8_t[]> ownedBlock_;
    const uint8_t* block_ = nullptr;
    size_t blockSize_ = 0;
    std::vector<MidiEventList, PrefaultedAllocator<MidiEventList>> notes_;
    EventPool events_;
};

}  // namespace bf
