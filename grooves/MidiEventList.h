// MidiEventList: the note events of one groove, fill, composition or export, in insertion order,
// with their time signature, bar length and bar count.
//
// Storage: a list either owns its events (it then grows on demand, doubling), or works in a fixed
// buffer given by useStorage (it then never allocates and drops events beyond the buffer), or is
// a read-only view of another list's events (viewOf; changing its events first turns it into a
// private copy). The groove library gives every item's working list a fixed buffer, so that
// resolving a groove (copy, cut, velocity offset) is allocation-free and may run on the audio
// thread, and shows every item's notes through views of one parsed copy per process.
//
// Threads: any; a list is not shared between threads while it changes. Operations that may
// allocate (add, copy and reserve on an owned list, setName) are not for the audio thread.
#pragma once

#include "grooves/MidiEvent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace bf {

class MidiEventList
{
public:
    MidiEventList() = default;
    // Deep copy into owned storage of exactly the other list's size.
    MidiEventList(const MidiEventList& other);
    // Copies the contents (see copyFrom); this list keeps its own kind of storage.
    MidiEventList& operator=(const MidiEventList& other);
    MidiEventList(MidiEventList&& other) noexcept;
    MidiEventList& operator=(MidiEventList&& other) noexcept;
    ~MidiEventList() = default;

    // Gives the list a fixed buffer of `capacity` events that it does not own and never grows;
    // the current events are dropped. A null buffer or a capacity <= 0 leaves it empty and
    // unable to take events.
    void useStorage(MidiEvent* buffer, int32_t capacity) noexcept;
    // Makes this list a read-only view of the events of `other`, which must keep them unchanged
    // and alive while the view exists, with a copy of its header (name aside: views have none).
    void viewOf(const MidiEventList& other) noexcept;

    // Everything of a list but its events, name and note map.
    struct Header
    {
        TimeSignature signature;
        float barLength = 1.0f;
        float barsPerWholeNote = 1.0f;
        int32_t barCount = 0;
        int32_t note36Count = 0;
    };
    Header header() const noexcept;
    // Makes this list a read-only view of `count` events kept elsewhere (unchanged and alive
    // while the view exists) with the given header: the groove library's packed notes.
    void viewOf(const MidiEvent* events, int32_t count, const Header& header) noexcept;
    bool isView() const noexcept { return view_; }
    // Owned storage only: makes room for `capacity` events. False when out of memory.
    bool reserve(int32_t capacity) noexcept;
    int32_t capacity() const noexcept { return capacity_; }

    // Appends. An off event sets the bar count to the integer part of (bars per whole note x
    // position) + 1; note 36 adds one to the note-36 count. False (nothing added) when a fixed
    // buffer is full or memory runs out.
    bool add(const MidiEvent& event) noexcept;
    int32_t count() const noexcept { return count_; }
    // Event `index` (0..count()-1) with its note replaced by map[note] when a note map is set,
    // the note lies in 0..127 and that entry is >= 0.
    MidiEvent event(int32_t index) const noexcept;
    // Event `index` as stored, without the note map.
    const MidiEvent& storedEvent(int32_t index) const noexcept { return events_[index]; }

    // Removes the events and sets the bar count and the note-36 count to 0. The name, the time
    // signature, the lengths and the note map stay.
    void clear() noexcept;
    // Makes this list a copy of `other`: name, time signature, bar length, bars per whole note,
    // note map, and the events in order up to (not including) the first one whose position is
    // at or beyond `endPosition` (whole notes). The bar count is copied and the note-36 count is
    // that of the copied events. Returns false when a fixed buffer could not take every event
    // (it then holds as many as fit) or memory ran out.
    bool copyFrom(const MidiEventList& other, float endPosition) noexcept;
    bool copyFrom(const MidiEventList& other) noexcept;

    // Every event with a velocity other than 0 gets velocity + offset, limited to 1..127.
    void applyVelocityOffset(int32_t offset) noexcept;

    // Sets the four bytes and, when the signature describes a bar (numerator >= 1 and
    // exponent <= 6), the bar length (numerator / 2^exponent whole notes) and its inverse.
    void setTimeSignature(const TimeSignature& signature) noexcept;
    const TimeSignature& timeSignature() const noexcept { return signature_; }
    float barLength() const noexcept { return barLength_; }  // whole notes per bar
    float barsPerWholeNote() const noexcept { return barsPerWholeNote_; }

    int32_t barCount() const noexcept { return barCount_; }
    void setBarCount(int32_t bars) noexcept { barCount_ = bars; }
    int32_t note36Count() const noexcept { return note36Count_; }

    // 128 signed entries (not owned, may be null): entry n replaces note n when >= 0.
    void setNoteMap(const int8_t* map) noexcept { noteMap_ = map; }
    const int8_t* noteMap() const noexcept { return noteMap_; }

    void setName(std::string_view name) { name_.assign(name); }
    const std::string& name() const noexcept { return name_; }

private:
    bool grow(int32_t needed) noexcept;
    // A view becomes a private, owned copy of its events. False when out of memory.
    bool detach() noexcept;
    // Copies the header and the first n events of `other`.
    bool copyEvents(const MidiEventList& other, int32_t n) noexcept;
    void copyHeader(const MidiEventList& other);

    std::unique_ptr<MidiEvent[]> owned_;
    MidiEvent* events_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    bool fixed_ = false;
    bool view_ = false;

    std::string name_;
    TimeSignature signature_;
    float barLength_ = 1.0f;
    float barsPerWholeNote_ = 1.0f;
    int32_t barCount_ = 0;
    int32_t note36Count_ = 0;
    const int8_t* noteMap_ = nullptr;
};

}  // namespace bf
