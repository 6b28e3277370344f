// Writing and reading the packed catalogue. Layout (little-endian, 32-bit words unless said):
//   "BFGP", version, sizeof(MidiEvent), catalogue bytes, block bytes, FromFile, item count,
//   event count, offset of the notes table, offset of the events;
//   the tree: Path, super-style count, then per super-style its name and style count, per
//   style its name and groove count, per groove its item record and fill count, per fill its
//   item record (an item record: name, path, offset, size, index; a string: its byte count,
//   its bytes and at least one zero byte, padded to a whole word);
//   the notes table, one row per item: first event, event count, the four signature bytes,
//   bar length and bars per whole note (floats), bar count, note-36 count;
//   the events (16-byte aligned), as the compiler lays out MidiEvent.
#include "grooves/GroovePack.h"

#include <bit>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace bf {
namespace {

constexpr uint8_t kMagic[4] = {'B', 'F', 'G', 'P'};
constexpr uint32_t kVersion = 2;
constexpr size_t kHeaderWords = 10;
constexpr size_t kNoteRowWords = 7;

class Writer
{
public:
    std::vector<uint8_t> bytes;

    void word(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void real(float v)
    {
        uint32_t w = 0;
        std::memcpy(&w, &v, sizeof w);
        word(w);
    }
    void text(std::string_view s)
    {
        word(static_cast<uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        do
            bytes.push_back(0);
        while (bytes.size() % 4 != 0);
    }
    void item(const GrooveItem& item)
    {
        text(item.name);
        text(item.path);
        word(item.offset);
        word(item.size);
        word(item.index);
    }
    void patch(size_t wordIndex, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[wordIndex * 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
};

}  // namespace

std::vector<uint8_t> writeGroovePack(const GrooveCatalogue& catalogue, size_t catalogueSize)
{
    try {
        Writer w;
        w.bytes.insert(w.bytes.end(), std::begin(kMagic), std::end(kMagic));
        w.word(kVersion);
        w.word(sizeof(MidiEvent));
        w.word(static_cast<uint32_t>(catalogueSize));
        w.word(static_cast<uint32_t>(catalogue.blockSize()));
        w.word(catalogue.fromFile() ? 1 : 0);
        const auto items = static_cast<uint32_t>(catalogue.itemCount());
        w.word(items);
        w.word(0);  // event count, offsets: patched below
        w.word(0);
        w.word(0);

        w.text(catalogue.path());
        w.word(static_cast<uint32_t>(catalogue.superStyles().size()));
        for (const GrooveSuperStyle& superStyle : catalogue.superStyles()) {
            w.text(superStyle.name);
            w.word(static_cast<uint32_t>(superStyle.styles.size()));
            for (const GrooveStyle& style : superStyle.styles) {
                w.text(style.name);
                w.word(static_cast<uint32_t>(style.grooves.size()));
                for (const GrooveItem& groove : style.grooves) {
                    w.item(groove);
                    w.word(static_cast<uint32_t>(groove.fills.size()));
                    for (const GrooveItem& fill : groove.fills)
                        w.item(fill);
                }
            }
        }

        w.patch(8, static_cast<uint32_t>(w.bytes.size()));
        uint32_t events = 0;
        for (uint32_t i = 0; i < items; ++i) {
            const MidiEventList& notes = catalogue.notes(i);
            const MidiEventList::Header h = notes.header();
            w.word(events);
            w.word(static_cast<uint32_t>(notes.count()));
            w.bytes.insert(w.bytes.end(),
                           {h.signature.numerator, h.signature.denominatorExponent,
                            h.signature.clocksPerClick, h.signature.thirtySecondsPerQuarter});
            w.real(h.barLength);
            w.real(h.barsPerWholeNote);
            w.word(static_cast<uint32_t>(h.barCount));
            w.word(static_cast<uint32_t>(h.note36Count));
            events += static_cast<uint32_t>(notes.count());
        }
        w.patch(7, events);
        while (w.bytes.size() % 16 != 0)
            w.bytes.push_back(0);
        w.patch(9, static_cast<uint32_t>(w.bytes.size()));
        for (uint32_t i = 0; i < items; ++i) {
            const MidiEventList& notes = catalogue.notes(i);
            for (int32_t e = 0; e < notes.count(); ++e) {
                // Field by field into a zeroed record, so that the padding is written as 0.
                uint8_t record[sizeof(MidiEvent)] = {};
                const MidiEvent& event = notes.storedEvent(e);
                MidiEvent copy;
                std::memset(&copy, 0, sizeof copy);
                copy.note = event.note;
                copy.velocity = event.velocity;
                copy.position = event.position;
                copy.tick = event.tick;
                copy.on = event.on;
                std::memcpy(record, &copy, sizeof record);
                w.bytes.insert(w.bytes.end(), std::begin(record), std::end(record));
            }
        }
        return std::move(w.bytes);
    } catch (...) {
        return {};
    }
}

namespace {

class Reader
{
public:
    Reader(std::span<const uint8_t> bytes, size_t at, size_t end)
        : bytes_(bytes), at_(at), end_(end)
    {}

    bool ok() const { return ok_; }
    uint32_t word()
    {
        if (!ok_ || end_ - at_ < 4) {
            ok_ = false;
            return 0;
        }
        uint32_t v = 0;
        std::memcpy(&v, bytes_.data() + at_, sizeof v);
        if constexpr (std::endian::native == std::endian::big)
            v = (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
        at_ += 4;
        return v;
    }
    // A count of records that each take at least `minBytes`: refused when the rest cannot
    // hold them, so a crafted count never reserves more than the pack's size.
    uint32_t count(size_t minBytes)
    {
        const uint32_t n = word();
        if (ok_ && static_cast<uint64_t>(n) * minBytes > end_ - at_)
            ok_ = false;
        return ok_ ? n : 0;
    }
    // A view of a string of the pack, which ends in a zero byte; "" when damaged.
    std::string_view text()
    {
        const uint32_t n = word();
        const size_t padded = (static_cast<size_t>(n) + 4) & ~size_t{3};
        if (!ok_ || padded <= n || end_ - at_ < padded || bytes_[at_ + n] != 0) {
            ok_ = false;
            return "";
        }
        const std::string_view s(reinterpret_cast<const char*>(bytes_.data() + at_), n);
        at_ += padded;
        return s;
    }
    void item(uint32_t items, GrooveItem& item)
    {
        item.name = text();
        item.path = text();
        item.offset = word();
        item.size = word();
        item.index = word();
        if (item.index >= items)
            ok_ = false;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t at_;
    size_t end_;
    bool ok_ = true;
};

}  // namespace

std::shared_ptr<const GrooveCatalogue> GrooveCatalogue::fromPack(std::span<const uint8_t> pack,
                                                                 size_t catalogueSize,
                                                                 const uint8_t* block,
                                                                 size_t blockSize) noexcept
{
    const size_t headerBytes = 4 * kHeaderWords;
    if (pack.size() < headerBytes || std::memcmp(pack.data(), kMagic, 4) != 0 ||
        reinterpret_cast<uintptr_t>(pack.data()) % alignof(MidiEvent) != 0)
        return nullptr;
    Reader header(pack, 4, headerBytes);
    const uint32_t version = header.word();
    const uint32_t eventBytes = header.word();
    const uint32_t packedCatalogue = header.word();
    const uint32_t packedBlock = header.word();
    const uint32_t fromFile = header.word();
    const uint32_t items = header.word();
    const uint32_t events = header.word();
    const uint32_t notesAt = header.word();
    const uint32_t eventsAt = header.word();
    if (version != kVersion || eventBytes != sizeof(MidiEvent) ||
        packedCatalogue != catalogueSize || packedBlock != blockSize || block == nullptr ||
        notesAt < headerBytes || notesAt > pack.size() || eventsAt % alignof(MidiEvent) != 0 ||
        eventsAt > pack.size() || (pack.size() - eventsAt) / sizeof(MidiEvent) < events ||
        static_cast<uint64_t>(items) * kNoteRowWords * 4 >
            eventsAt - std::min<size_t>(notesAt, eventsAt))
        return nullptr;

    std::shared_ptr<GrooveCatalogue> catalogue(new (std::nothrow) GrooveCatalogue());
    if (!catalogue)
        return nullptr;
    catalogue->block_ = block;
    catalogue->blockSize_ = blockSize;
    catalogue->fromFile_ = fromFile != 0;
    const auto* firstEvent = reinterpret_cast<const MidiEvent*>(pack.data() + eventsAt);
    try {
        Reader tree(pack, headerBytes, notesAt);
        catalogue->path_ = tree.text();
        constexpr size_t kItemBytes = 28;  // two empty strings and three words
        // Every item record names an item of the pack, so there are at most `items` of them;
        // more make the pack damaged (takeItems gives an empty span, and the count is wrong).
        if (static_cast<uint64_t>(items) * kItemBytes > notesAt - headerBytes)
            return nullptr;
        catalogue->items_.resize(items);
        const uint32_t superCount = tree.count(12);
        catalogue->superStyles_.resize(superCount);
        for (GrooveSuperStyle& superStyle : catalogue->superStyles_) {
            superStyle.name = tree.text();
            superStyle.styles.resize(tree.count(12));
            for (GrooveStyle& style : superStyle.styles) {
                style.name = tree.text();
                const uint32_t grooveCount = tree.count(kItemBytes + 4);
                const std::span<GrooveItem> grooves = catalogue->takeItems(grooveCount);
                if (grooves.size() != grooveCount)
                    return nullptr;
                style.grooves = grooves;
                for (GrooveItem& groove : grooves) {
                    tree.item(items, groove);
                    const uint32_t fillCount = tree.count(kItemBytes);
                    const std::span<GrooveItem> fills = catalogue->takeItems(fillCount);
                    if (fills.size() != fillCount)
                        return nullptr;
                    groove.fills = fills;
                    for (GrooveItem& fill : fills)
                        tree.item(items, fill);
                }
            }
        }
        if (!tree.ok() || catalogue->itemsTaken_ != items)
            return nullptr;

        Reader rows(pack, notesAt, eventsAt);
        catalogue->notes_.resize(items);
        for (MidiEventList& notes : catalogue->notes_) {
            const uint32_t first = rows.word();
            const uint32_t count = rows.word();
            const uint32_t signature = rows.word();
            MidiEventList::Header h;
            h.signature = TimeSignature{
                static_cast<uint8_t>(signature), static_cast<uint8_t>(signature >> 8),
                static_cast<uint8_t>(signature >> 16), static_cast<uint8_t>(signature >> 24)};
            const uint32_t barLength = rows.word();
            const uint32_t barsPerWholeNote = rows.word();
            std::memcpy(&h.barLength, &barLength, sizeof h.barLength);
            std::memcpy(&h.barsPerWholeNote, &barsPerWholeNote, sizeof h.barsPerWholeNote);
            h.barCount = static_cast<int32_t>(rows.word());
            h.note36Count = static_cast<int32_t>(rows.word());
            if (!rows.ok() || first > events || count > events - first || count > INT32_MAX)
                return nullptr;
            notes.viewOf(firstEvent + first, static_cast<int32_t>(count), h);
        }
    } catch (...) {
        return nullptr;
    }
    return catalogue;
}

}  // namespace bf
