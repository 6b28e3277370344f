/*
 * Implements the three storage modes of MidiEventList: owned (an array in owned_ that grows by
 * doubling from 16), fixed (a caller's buffer that is never replaced) and view (events_ borrowed,
 * with view_ set). add, reserve and applyVelocityOffset call detach first, which turns a view into
 * an owned copy, so borrowed events are never written. copyEvents and clear instead simply drop
 * the borrowed pointer. add and copyEvents keep the bar count and the note-36 count current, and
 * setTimeSignature derives the bar length and its inverse.
 */
#include "grooves/MidiEventList.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace bf {
namespace {

constexpr int32_t kFirstCapacity = 16;
constexpr int32_t kKickNote = 36;
// Exponents beyond 64th notes describe no bar we could play; such signatures keep the lengths.
constexpr uint8_t kMaxDenominatorExponent = 6;

}  // namespace

// Starts as an empty owned list, so copyFrom grows owned storage to take every event along with
// the header.
MidiEventList::MidiEventList(const MidiEventList& other)
{
    copyFrom(other);
}

// Self-assignment is skipped. A fixed buffer stays fixed, so it may end up holding only as many
// events as fit.
MidiEventList& MidiEventList::operator=(const MidiEventList& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

MidiEventList::MidiEventList(MidiEventList&& other) noexcept
    : owned_(std::move(other.owned_)),
      events_(other.events_),
      count_(other.count_),
      capacity_(other.capacity_),
      fixed_(other.fixed_),
      view_(other.view_),
      name_(std::move(other.name_)),
      signature_(other.signature_),
      barLength_(other.barLength_),
      barsPerWholeNote_(other.barsPerWholeNote_),
      barCount_(other.barCount_),
      note36Count_(other.note36Count_),
      noteMap_(other.noteMap_)
{
    // Leaves the source an empty, non-owning list, so its destructor and later use never touch the
    // storage that moved here.
    other.events_ = nullptr;
    other.count_ = 0;
    other.capacity_ = 0;
    other.fixed_ = false;
    other.view_ = false;
}

MidiEventList& MidiEventList::operator=(MidiEventList&& other) noexcept
{
    if (this == &other)
        return *this;
    owned_ = std::move(other.owned_);
    events_ = std::exchange(other.events_, nullptr);
    count_ = std::exchange(other.count_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    fixed_ = std::exchange(other.fixed_, false);
    view_ = std::exchange(other.view_, false);
    name_ = std::move(other.name_);
    signature_ = other.signature_;
    barLength_ = other.barLength_;
    barsPerWholeNote_ = other.barsPerWholeNote_;
    barCount_ = other.barCount_;
    note36Count_ = other.note36Count_;
    noteMap_ = other.noteMap_;
    return *this;
}

void MidiEventList::useStorage(MidiEvent* buffer, int32_t capacity) noexcept
{
    // Any owned array is freed; from now on the list writes only into `buffer`, which the caller
    // keeps alive.
    owned_.reset();
    fixed_ = true;
    view_ = false;
    events_ = capacity > 0 ? buffer : nullptr;
    capacity_ = events_ != nullptr ? capacity : 0;
    clear();
}

void MidiEventList::viewOf(const MidiEventList& other) noexcept
{
    if (this == &other)
        return;
    owned_.reset();
    // The view never writes through this pointer: every change detaches first.
    events_ = other.events_;
    count_ = other.count_;
    // A view has no spare room: its capacity equals its count.
    capacity_ = other.count_;
    fixed_ = false;
    view_ = true;
    name_.clear();
    signature_ = other.signature_;
    barLength_ = other.barLength_;
    barsPerWholeNote_ = other.barsPerWholeNote_;
    barCount_ = other.barCount_;
    note36Count_ = other.note36Count_;
    noteMap_ = other.noteMap_;
}

MidiEventList::Header MidiEventList::header() const noexcept
{
    return Header{signature_, barLength_, barsPerWholeNote_, barCount_, note36Count_};
}

// Unlike the other overload, this one leaves the note map as it was, since Header carries none.
void MidiEventList::viewOf(const MidiEvent* events, int32_t count, const Header& header) noexcept
{
    owned_.reset();
    // The view never writes through this pointer: every change detaches first.
    events_ = count > 0 ? const_cast<MidiEvent*>(events) : nullptr;
    count_ = events_ != nullptr ? count : 0;
    capacity_ = count_;
    fixed_ = false;
    view_ = true;
    name_.clear();
    signature_ = header.signature;
    barLength_ = header.barLength;
    barsPerWholeNote_ = header.barsPerWholeNote;
    barCount_ = header.barCount;
    note36Count_ = header.note36Count;
}

bool MidiEventList::detach() noexcept
{
    if (!view_)
        return true;
    // The copy gets at least 16 slots: a view of 5 events gets 16, one of 40 gets exactly 40.
    const int32_t capacity = std::max(count_, kFirstCapacity);
    std::unique_ptr<MidiEvent[]> copy(new (std::nothrow) MidiEvent[static_cast<size_t>(capacity)]);
    if (!copy)
        return false;
    if (count_ > 0)
        std::memcpy(copy.get(), events_, sizeof(MidiEvent) * static_cast<size_t>(count_));
    owned_ = std::move(copy);
    events_ = owned_.get();
    capacity_ = capacity;
    view_ = false;
    return true;
}

bool MidiEventList::reserve(int32_t capacity) noexcept
{
    if (!detach())
        return false;
    if (capacity <= capacity_)
        return true;
    // A fixed buffer is never replaced, so requests beyond it fail while smaller ones succeed.
    if (fixed_)
        return false;
    std::unique_ptr<MidiEvent[]> bigger(new (std::nothrow) MidiEvent[capacity]);
    if (!bigger)
        return false;
    if (count_ > 0)
        std::memcpy(bigger.get(), events_, sizeof(MidiEvent) * static_cast<size_t>(count_));
    owned_ = std::move(bigger);
    events_ = owned_.get();
    capacity_ = capacity;
    return true;
}

bool MidiEventList::grow(int32_t needed) noexcept
{
    if (needed <= capacity_)
        return true;
    if (fixed_)
        return false;
    // Doubles from max(capacity, 16) until the need is met, in 64 bits so doubling cannot
    // overflow, then limits to INT32_MAX. Example: capacity 16 needing 40 gives 32, then 64.
    int64_t next = std::max<int64_t>(capacity_, kFirstCapacity);
    while (next < needed)
        next *= 2;
    return reserve(static_cast<int32_t>(std::min<int64_t>(next, INT32_MAX)));
}

bool MidiEventList::add(const MidiEvent& event) noexcept
{
    // The INT32_MAX check comes first so count_ + 1 cannot overflow. detach runs before grow so a
    // view's borrowed events are never written.
    if (count_ == INT32_MAX || !detach() || !grow(count_ + 1))
        return false;
    events_[count_++] = event;
    // The bar count follows the last off event added, not the largest position. In 4/4 (1 bar per
    // whole note), an off at 1.75 gives 1 + 1 = 2 bars. The clamp keeps the + 1 in range and turns
    // negative positions into 1.
    if (!event.on) {
        const double bars = static_cast<double>(barsPerWholeNote_) * event.position;
        barCount_ = static_cast<int32_t>(std::clamp(bars, 0.0, double{INT32_MAX - 1})) + 1;
    }
    if (event.note == kKickNote)
        ++note36Count_;
    return true;
}

MidiEvent MidiEventList::event(int32_t index) const noexcept
{
    // The map is applied to a copy, so the stored note stays. Notes outside 0..127 never index the
    // map.
    MidiEvent e = events_[index];
    if (noteMap_ != nullptr && e.note >= 0 && e.note < 128 && noteMap_[e.note] >= 0)
        e.note = noteMap_[e.note];
    return e;
}

void MidiEventList::clear() noexcept
{
    // A view drops its borrowed pointer and becomes an empty list of capacity 0; a fixed list
    // keeps its buffer.
    if (view_) {
        events_ = nullptr;
        capacity_ = 0;
        view_ = false;
    }
    count_ = 0;
    barCount_ = 0;
    note36Count_ = 0;
}

void MidiEventList::copyHeader(const MidiEventList& other)
{
    // A name that cannot be allocated is dropped rather than thrown, which keeps the noexcept
    // callers from terminating.
    try {
        name_ = other.name_;
    } catch (...) {
        name_.clear();
    }
    signature_ = other.signature_;
    barLength_ = other.barLength_;
    barsPerWholeNote_ = other.barsPerWholeNote_;
    barCount_ = other.barCount_;
    noteMap_ = other.noteMap_;
}

bool MidiEventList::copyFrom(const MidiEventList& other, float endPosition) noexcept
{
    int32_t n = 0;
    // Counts only the leading events before endPosition and stops at the first one at or past it.
    // Example: 2 bars of length 1.0 give an end of 2.0.
    while (n < other.count_ && other.events_[n].position < endPosition)
        ++n;
    return copyEvents(other, n);
}

bool MidiEventList::copyFrom(const MidiEventList& other) noexcept
{
    return copyEvents(other, other.count_);
}

bool MidiEventList::copyEvents(const MidiEventList& other, int32_t n) noexcept
{
    bool complete = true;
    // Copying a list onto itself only cuts it to n events and recounts note 36; this is how a cut
    // with an end position shortens a list in place.
    if (this != &other) {
        if (view_) {  // the viewed events stay untouched
            events_ = nullptr;
            count_ = 0;
            capacity_ = 0;
            view_ = false;
        }
        copyHeader(other);
        // When the buffer or memory cannot take n events, only as many as the current capacity
        // holds are copied, and false is returned.
        if (!grow(n)) {
            complete = false;
            n = std::min(n, capacity_);
        }
        if (n > 0)
            std::memcpy(events_, other.events_, sizeof(MidiEvent) * static_cast<size_t>(n));
    }
    count_ = n;
    // Recounted rather than copied, because the copy may hold only the first part of the other
    // list.
    note36Count_ = 0;
    for (int32_t i = 0; i < n; ++i)
        if (events_[i].note == kKickNote)
            ++note36Count_;
    return complete;
}

void MidiEventList::applyVelocityOffset(int32_t offset) noexcept
{
    // If a view cannot get its own copy, nothing changes.
    if (!detach())
        return;
    for (int32_t i = 0; i < count_; ++i) {
        int16_t& v = events_[i].velocity;
        // Velocity 0 marks a note-off and stays 0. Other velocities are shifted in 64 bits and
        // limited to 1..127, so 120 + 20 gives 127 and 5 - 10 gives 1, not a note-off.
        if (v != 0)
            v = static_cast<int16_t>(std::clamp<int64_t>(int64_t{v} + offset, 1, 127));
    }
}

void MidiEventList::setTimeSignature(const TimeSignature& signature) noexcept
{
    signature_ = signature;
    // A zero numerator or an exponent above 6 still stores the bytes but keeps the previous
    // lengths.
    if (signature.numerator == 0 || signature.denominatorExponent > kMaxDenominatorExponent)
        return;
    // 3/4 (numerator 3, exponent 2) gives 3 / 4 = 0.75 whole notes per bar and about 1.33 bars per
    // whole note.
    barLength_ = static_cast<float>(signature.numerator) /
                 static_cast<float>(1u << signature.denominatorExponent);
    barsPerWholeNote_ = 1.0f / barLength_;
}

}  // namespace bf
