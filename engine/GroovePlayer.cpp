/*
 * Plays grooves from a GrooveLibrary as note events into an INoteReceiver, either in single mode,
 * looping one selected groove, or in composer mode, playing the composition's slots in turn. The
 * editor drives it through handleData, which decodes byte records into select, append, start,
 * stop, mode, clear and jump; process then moves a sample position through the playing list each
 * block and emits the events that fall inside it. prepare must come first: it sets the library and
 * allocates one event buffer, which is shared out between the selection list and the composition
 * lists. Timing is kept in samples per whole note, derived from sample rate and tempo.
 */
#include "engine/GroovePlayer.h"

#include "engine/ByteOrder.h"
#include "grooves/GrooveLibrary.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace bf {
namespace {

// The slot index is reported as slot / 128, e.g. slot 3 gives 0.0234375.
constexpr float kSlotScale = 1.0f / 128.0f;

enum StatusKind : int32_t
{
    kSingleLoopPosition = 0,
    kComposerLoopPosition = 1,
    kComposerSlot = 2,
};

// The event count of the largest groove or fill, so that any item resolved later fits into a list
// of that capacity.
int32_t largestItem(const GrooveLibrary& library)
{
    size_t largest = 0;
    auto consider = [&](const GrooveItem& item) {
        largest = std::max(largest, static_cast<size_t>(library.source(item).count()));
    };
    for (const GrooveSuperStyle& superStyle : library.superStyles()) {
        for (const GrooveStyle& style : superStyle.styles) {
            for (const GrooveItem& groove : style.grooves) {
                consider(groove);
                for (const GrooveItem& fill : groove.fills)
                    consider(fill);
            }
        }
    }
    return static_cast<int32_t>(largest);
}

// Index of the first event at or after (strictly after when `after`) `wholeNotes`.
int32_t firstEventFrom(const MidiEventList& list, double wholeNotes, bool after)
{
    // Linear scan from the start; the result is count() when no event qualifies.
    int32_t index = 0;
    while (index < list.count()) {
        const double position = list.storedEvent(index).position;
        if (after ? position > wholeNotes : position >= wholeNotes)
            break;
        ++index;
    }
    return index;
}

}  // namespace

GroovePlayer::GroovePlayer()
{
    lastSelection_.kind = GrooveSlot::kNone;
}

GroovePlayer::~GroovePlayer() = default;

bool GroovePlayer::prepare(GrooveLibrary* library, INoteReceiver* receiver, IGrooveStatus* status,
                           const int8_t* noteMap) noexcept
{
    // A new library invalidates everything selected from the old one.
    playing_ = false;
    // The list pointers refer into the old storage, which is replaced below, so they are cleared
    // first.
    hasSelected_ = false;
    playingList_ = nullptr;
    pendingList_ = nullptr;
    compositionCount_ = 0;
    library_ = library;
    receiver_ = receiver;
    status_ = status;
    noteMap_ = noteMap;

    // At least 1, so the allocation is never empty, even with no library or only empty items.
    const int32_t capacity = std::max(library != nullptr ? largestItem(*library) : 0, 1);
    const size_t lists = kMaxCompositionSlots + 1;
    // Block 0 is for selected_ and block i + 1 for composition_[i]; with capacity 200, slot 2
    // starts at event 600.
    storage_.reset(new (std::nothrow) MidiEvent[lists * static_cast<size_t>(capacity)]);
    if (!storage_) {
        // With no library, select and append return early, so the lists are never used without
        // storage.
        library_ = nullptr;
        return false;
    }
    selected_.useStorage(storage_.get(), capacity);
    for (int32_t i = 0; i < kMaxCompositionSlots; ++i)
        composition_[i].useStorage(storage_.get() + static_cast<size_t>(i + 1) * capacity,
                                   capacity);
    return true;
}

// ---- timing ----

void GroovePlayer::setSampleRate(float rate) noexcept
{
    // While playing, the next process call sends note-ons as note-offs (see emit), so notes timed
    // under the old rate do not start.
    if (playing_)
        rateChanged_ = true;
    sampleRate_ = rate;
    // A tempo below 1 bpm keeps the previous timing, which also avoids dividing by zero.
    if (tempo_ >= 1.0f)
        recomputeTiming();
}

void GroovePlayer::setTempo(float bpm) noexcept
{
    tempo_ = bpm;
    if (bpm >= 1.0f)
        recomputeTiming();
}

void GroovePlayer::recomputeTiming() noexcept
{
    if (sampleRate_ > 0.0f) {
        // E.g. 48000 Hz at 120 bpm: 48000 * 240 / 120 = 96000 samples, i.e. four beats of half a
        // second each.
        samplesPerWholeNote_ = static_cast<double>(sampleRate_) * 240.0 / tempo_;
        wholeNotesPerSample_ = 1.0 / samplesPerWholeNote_;
    } else {
        // Without a sample rate, a fixed 10 samples per whole note keeps positions finite.
        samplesPerWholeNote_ = 10.0;
        wholeNotesPerSample_ = 0.1;
    }
}

double GroovePlayer::loopLength(const MidiEventList& list) const noexcept
{
    // E.g. barLength 1 and barCount 2 at 96000 samples per whole note give 192000 samples.
    return static_cast<double>(list.barLength()) * list.barCount() * samplesPerWholeNote_;
}

// ---- data from the editor ----

namespace {

// A flag arrives as an int32, or as a single byte from senders that pack it that way; two or
// three bytes are no flag.
bool isFlag(size_t length) noexcept
{
    return length == 1 || length >= 4;
}

bool flagOf(const uint8_t* bytes, size_t length) noexcept
{
    // Four or more bytes are read as a little-endian int32; only the first four count.
    return length >= 4 ? getLE32(bytes) != 0 : bytes[0] != 0;
}

}  // namespace

void GroovePlayer::handleData(int32_t index, const uint8_t* bytes, int32_t size) noexcept
{
    // A negative size, or data claimed behind a null pointer, is ignored.
    if (size < 0 || (bytes == nullptr && size > 0))
        return;
    const size_t length = static_cast<size_t>(size);
    GrooveSlot record;
    switch (index) {
        case kSelect:
            if (GrooveSlot::fromBytes(bytes, length, record))
                select(record);
            break;
        case kAppend:
            if (GrooveSlot::fromBytes(bytes, length, record))
                append(record);
            break;
        case kSingleMode:
        case kComposerMode:
            if (isFlag(length)) {
                if (!flagOf(bytes, length)) {
                    stop();
                } else {
                    // The mode is set before starting, so that the composer's saved place is
                    // restored before start reports the slot.
                    setMode(index == kComposerMode);
                    start(index == kComposerMode);
                }
            }
            break;
        case kClearComposition:
            clearComposition();
            break;
        case kJump:
            // Eight bytes: a little-endian int32 slot, then a float position in whole notes.
            if (length >= 8)
                jump(static_cast<int32_t>(getLE32(bytes)), getLEFloat(bytes + 4));
            break;
        case kCompositionCleared:
            if (isFlag(length))
                compositionCleared_ = flagOf(bytes, length);
            break;
        default:
            break;
    }
}

bool GroovePlayer::resolveInto(GrooveSlot& slot, MidiEventList& into) noexcept
{
    into.clear();
    // Callers have checked library_; on failure the destination stays cleared.
    if (!library_->resolve(slot) || slot.resolved == nullptr)
        return false;
    // The destination has room for the library's largest item, so nothing is dropped.
    into.copyFrom(*slot.resolved);
    return true;
}

void GroovePlayer::select(const GrooveSlot& record) noexcept
{
    if (library_ == nullptr)
        return;
    // Notes held by the old list are ended before its contents are replaced.
    if (playing_)
        endAllNotes();
    // A velocity change keeps the current groove and changes only its velocity offset, which the
    // resolve below applies.
    if (record.kind == GrooveSlot::kVelocityChange) {
        selection_.velocityOffset = record.velocityOffset;
    } else {
        lastSelection_ = record;
        selection_ = record;
    }
    hasSelected_ = resolveInto(selection_, selected_);
    const MidiEventList* list = hasSelected_ ? &selected_ : nullptr;
    // In composer mode the selection is stored, but playback is left alone.
    if (composerMode_)
        return;
    if (!playing_) {
        playingList_ = list;
    } else if (list != nullptr) {
        // selected_ is refilled in place, so the pending switch at the next process call mainly
        // re-fits position and event index to the new contents.
        pendingList_ = list;
    } else {
        // Nothing to switch to: the loop goes silent but keeps running.
        playingList_ = nullptr;
        pendingList_ = nullptr;
    }
}

void GroovePlayer::append(const GrooveSlot& record) noexcept
{
    // Records beyond the last slot are dropped.
    if (library_ == nullptr || compositionCount_ >= kMaxCompositionSlots)
        return;
    // A record that resolves to nothing still takes its slot (with no notes), so that the
    // editor's block indices keep matching the composition's.
    GrooveSlot slot = record;
    resolveInto(slot, composition_[compositionCount_]);
    ++compositionCount_;
    // The next process call relocates inside the changed composition.
    if (playing_ && composerMode_)
        compositionChanged_ = true;
}

void GroovePlayer::clearComposition() noexcept
{
    for (int32_t i = 0; i < compositionCount_; ++i)
        composition_[i].clear();
    compositionCount_ = 0;
    if (playing_ && composerMode_)
        compositionChanged_ = true;
    else if (composerMode_)
        playingList_ = nullptr;
}

void GroovePlayer::jump(int32_t slot, float position) noexcept
{
    // NaN, infinite and negative positions become 0.
    if (!std::isfinite(position) || position < 0.0f)
        position = 0.0f;
    if (playing_) {
        // While playing, the jump is applied by the next process call in composer mode.
        jumpPending_ = true;
        jumpSlot_ = slot;
        jumpPosition_ = position;
    } else {
        slot_ = slot;
        position_ = static_cast<double>(position) * samplesPerWholeNote_;
        locate();
        report(kComposerSlot, static_cast<float>(slot_) * kSlotScale);
        const MidiEventList* list = slotList(slot_);
        const double loop = list != nullptr ? loopLength(*list) : 0.0;
        if (loop > 0.0)
            report(kComposerLoopPosition, static_cast<float>(position_ / loop));
    }
    savedPosition_ = position_;
    savedIndex_ = eventIndex_;
    savedSlot_ = slot_;
}

// ---- start, stop, mode ----

void GroovePlayer::start(bool composer) noexcept
{
    playing_ = true;
    if (!composer) {
        eventIndex_ = 0;
        slot_ = 0;
        position_ = 0.0;
        playingList_ = hasSelected_ ? &selected_ : nullptr;
        pendingList_ = nullptr;
        return;
    }
    report(kComposerSlot, static_cast<float>(slot_) * kSlotScale);
    // An out-of-range slot starts from slot 0.
    playingList_ = slotList(slot_ >= 0 && slot_ < compositionCount_ ? slot_ : 0);
}

void GroovePlayer::stop() noexcept
{
    playing_ = false;
    // Composer mode keeps its place for the next start; single mode restarts from the beginning.
    if (composerMode_) {
        savedPosition_ = position_;
        savedIndex_ = eventIndex_;
        savedSlot_ = slot_;
    } else {
        position_ = 0.0;
        eventIndex_ = 0;
        slot_ = 0;
    }
    endAllNotes();
    if (pendingList_ != nullptr) {
        playingList_ = pendingList_;
        pendingList_ = nullptr;
    }
}

void GroovePlayer::setMode(bool composer) noexcept
{
    if (composer) {
        composerMode_ = true;
        slot_ = savedSlot_;
        position_ = savedPosition_;
        eventIndex_ = savedIndex_;
        // locate fits the restored place to the composition, which may have changed since it was
        // saved.
        locate();
        return;
    }
    // Leaving the composer keeps its place for the next composer start; starting single mode
    // again while already in it must not overwrite that place.
    if (composerMode_) {
        savedPosition_ = position_;
        savedIndex_ = eventIndex_;
        savedSlot_ = slot_;
    }
    composerMode_ = false;
    playingList_ = hasSelected_ ? &selected_ : nullptr;
}

const MidiEventList* GroovePlayer::slotList(int32_t slot) const noexcept
{
    if (slot < 0 || slot >= compositionCount_)
        return nullptr;
    return &composition_[slot];
}

void GroovePlayer::locate() noexcept
{
    if (compositionCount_ == 0)
        return;
    // E.g. with 2 bars, x = 2.5 becomes 1.5 and x = 4.5 becomes 1.5; a negative or NaN x becomes
    // 0.
    if (slot_ < 0 || slot_ >= compositionCount_)
        slot_ = 0;
    const MidiEventList& list = composition_[slot_];
    playingList_ = &list;
    double x = position_ * wholeNotesPerSample_;
    const double bars = list.barCount();
    if (!(x >= 0.0))
        x = 0.0;
    else if (x >= bars)
        x = bars > 0.0 ? x - (std::floor(x - bars) + 1.0) : 0.0;
    position_ = x * samplesPerWholeNote_;
    // At or after, so an event exactly at the new place is played.
    eventIndex_ = firstEventFrom(list, x, false);
}

void GroovePlayer::switchToPending() noexcept
{
    const MidiEventList& list = *pendingList_;
    double x = position_ * wholeNotesPerSample_;
    const double bars = list.barCount();
    // E.g. with 2 bars, x = 2.5 becomes 1.5; events strictly after x are taken, so one exactly at
    // x is not sent again.
    if (x > bars)
        x = bars > 0.0 ? x - std::ceil(x - bars) : 0.0;
    position_ = x * samplesPerWholeNote_;
    eventIndex_ = firstEventFrom(list, x, true);
    playingList_ = &list;
    pendingList_ = nullptr;
}

// ---- playing ----

void GroovePlayer::process(int32_t frames) noexcept
{
    // Nothing happens when stopped, without a receiver, in composer mode with the composition
    // flagged as cleared, or for an empty block.
    if (!playing_ || receiver_ == nullptr || (compositionCleared_ && composerMode_) || frames <= 0)
        return;

    if (composerMode_ && jumpPending_) {
        jumpPending_ = false;
        slot_ = jumpSlot_;
        position_ = static_cast<double>(jumpPosition_) * samplesPerWholeNote_;
        locate();
        report(kComposerSlot, static_cast<float>(slot_) * kSlotScale);
    }
    if (composerMode_) {
        if (compositionCount_ == 0) {
            // An empty composition stops playback, which also ends the held notes.
            stop();
            return;
        }
        if (compositionChanged_) {
            locate();
            compositionChanged_ = false;
        }
    }
    if (pendingList_ != nullptr && !composerMode_)
        switchToPending();

    // E.g. loop 1000, p0 990, 64 frames: events in 990..1000 go to offsets 0..9; the loop wraps to
    // 54, and events in 0..54 are shifted by 10 to offsets 10..63.
    if (playingList_ != nullptr) {
        const double loop = loopLength(*playingList_);
        const double p0 = position_;
        const double p1 = p0 + frames;
        if (loop > 0.0) {
            position_ = p1;
            emitWindow(*playingList_, p0, std::min(loop, p1), -p0, frames);
        }
        if (!(loop > 0.0) || p1 >= loop) {
            // An empty loop has no end to wait for: it gives way at once.
            position_ = loop > 0.0 ? p1 - loop : 0.0;
            eventIndex_ = 0;
            if (composerMode_) {
                // In composer mode the wrap moves on to the next slot, back to 0 after the last
                // one.
                slot_ = slot_ + 1 >= compositionCount_ ? 0 : slot_ + 1;
                playingList_ = &composition_[slot_];
                report(kComposerSlot, static_cast<float>(slot_) * kSlotScale);
            }
            if (loop > 0.0)
                emitWindow(*playingList_, 0.0, position_, std::floor(loop - p0), frames);
        }
        // Measured again, because the slot may have changed to a list of another length.
        const double current = loopLength(*playingList_);
        if (current > 0.0) {
            report(composerMode_ ? kComposerLoopPosition : kSingleLoopPosition,
                   static_cast<float>(position_ / current));
        }
    }
    // Note-ons come back with the next block after a rate change.
    rateChanged_ = false;
}

void GroovePlayer::emitWindow(const MidiEventList& list, double from, double to, double shift,
                              int32_t frames) noexcept
{
    // The index only moves forward; events at or after `to` wait for a later window.
    while (eventIndex_ < list.count()) {
        const MidiEvent event = list.event(eventIndex_);
        const double at = static_cast<double>(event.position) * samplesPerWholeNote_;
        if (at >= to)
            break;
        ++eventIndex_;
        // Events whose time has passed (the tempo rose under the loop) are skipped rather than
        // holding up everything behind them until the loop ends.
        if (at < from)
            continue;
        const double offset = std::floor(at + shift);
        // The offset is clamped to the block, 0 to frames - 1.
        emit(event, static_cast<int32_t>(std::clamp(offset, 0.0, double(frames - 1))));
    }
}

void GroovePlayer::emit(const MidiEvent& event, int32_t offset) noexcept
{
    int32_t note = event.note;
    if (note < 0 || note > 127)
        return;
    // Entries of 1 or more replace the note; -1, and also 0, leave it as it is.
    if (noteMap_ != nullptr && noteMap_[note] >= 1)
        note = noteMap_[note];
    NoteEvent e;
    e.note = note;
    e.velocityMidi = std::clamp<int32_t>(event.velocity, 0, 127);
    e.velocity = static_cast<float>(e.velocityMidi) / 127.0f;
    e.sampleOffset = offset;
    // Each real note-on is counted per note, so that endAllNotes can send a matching note-off.
    if (event.on && !rateChanged_) {
        receiver_->noteOn(e);
        ++noteCounts_[note];
    } else {
        receiver_->noteOff(e);
        // The count never drops below zero, even for offs without an on.
        if (noteCounts_[note] > 0)
            --noteCounts_[note];
    }
}

void GroovePlayer::endAllNotes() noexcept
{
    if (receiver_ == nullptr)
        return;
    for (int32_t note = 0; note < 128; ++note) {
        NoteEvent e;
        e.note = note;
        // One note-off per counted note-on, leaving the count at zero.
        for (; noteCounts_[note] > 0; --noteCounts_[note])
            receiver_->noteOff(e);
    }
}

void GroovePlayer::report(int32_t kind, float value) noexcept
{
    if (status_ != nullptr)
        status_->grooveStatus(kind, value);
}

int32_t GroovePlayer::openNotes(int32_t note) const noexcept
{
    // Notes outside 0..127 report 0.
    return note >= 0 && note < 128 ? noteCounts_[note] : 0;
}

}  // namespace bf
