// GrooveSlot: the address of a super-style, style, groove or fill of the groove catalogue with
// its playing options, and what resolving it found.
//
// In a process it is a plain struct whose pointer fields point into one GrooveLibrary. Between
// editor and processor it travels as a fixed 192-byte little-endian record (toBytes/fromBytes);
// the pointer fields and the record's list storage are never written into the record and never
// read from it, so a receiver always resolves the slot again in its own library.
//
// Threads: any; a plain value type.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace bf {

class MidiEventList;

struct GrooveSlot
{
    static constexpr size_t kRecordSize = 192;
    static constexpr int32_t kMarker = 777;
    static constexpr int32_t kWholeItem = 10000;  // bars: play the item as it is

    enum Kind : int32_t
    {
        kSuperStyle = 1,
        kStyle = 2,
        kGroove = 3,
        kFill = 4,
        kVelocityChange = 5,  // only the velocity offset changes
        kNone = 6,
    };

    int32_t superStyle = 0;  // indexes into the catalogue, 0-based
    int32_t style = 0;
    int32_t groove = 0;
    int32_t fill = 0;
    int32_t reserved16 = -1;
    int32_t velocityOffset = 0;  // added to every resolved velocity above 0
    int32_t kind = 0;            // a Kind
    bool found = false;          // set by resolving
    int32_t reserved144 = 0;
    bool countQuery = true;  // ask for the number of children at the level given by kind
    int32_t countResult = 0;
    int32_t offset = 0;  // the item's file inside the library's MIDI block (bytes)
    int32_t size = 0;
    int32_t bars = kWholeItem;  // bars to use; kWholeItem for all
    int32_t marker = kMarker;

    // In-process results of resolving; never part of the record.
    const MidiEventList* resolved = nullptr;  // what to play: the source or the working list
    const MidiEventList* source = nullptr;    // the item's notes as stored
    MidiEventList* working = nullptr;         // the item's scratch list
    const char* name = nullptr;               // name of the resolved entry
    const uint8_t* rawData = nullptr;         // the item's file inside the MIDI block

    // Back to a newly initialised slot.
    void reset() noexcept { *this = GrooveSlot{}; }

    using Record = std::array<uint8_t, kRecordSize>;
    // The 192-byte record; pointer fields and list storage are written as zeros.
    Record toBytes() const noexcept;
    // Reads a record of at least kRecordSize bytes into `out` (pointer fields cleared). False,
    // with `out` unchanged, for a null or short record.
    static bool fromBytes(const uint8_t* bytes, size_t length, GrooveSlot& out) noexcept;
};

}  // namespace bf
