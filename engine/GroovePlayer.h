// GroovePlayer: auditions grooves, fills and the composition through the core's own sounds.
//
// It runs freely once started, following the host's tempo but not its transport. Single mode
// loops the selected groove or fill; composer mode plays the composition's slots one after the
// other and wraps to the first. Notes go to an INoteReceiver at sample offsets inside the
// current block; the play position goes to a status listener (kind 0 = single-mode loop
// fraction, 1 = fraction of the current composer slot, 2 = composer slot / 128).
//
// Storage: prepare() sizes every list once (the selection and up to kMaxCompositionSlots
// composer slots, each with room for the largest item of the library). After that nothing
// allocates, so every operation below may run on the audio thread.
//
// Threads: one thread at a time, the one that owns the core (the audio thread while the host
// processes). prepare() is setup only.
#pragma once

#include "engine/NoteReceiver.h"
#include "grooves/GrooveSlot.h"
#include "grooves/MidiEventList.h"

#include <cstdint>
#include <memory>

namespace bf {

class GrooveLibrary;

// Receives the player's position reports.
class IGrooveStatus
{
public:
    virtual ~IGrooveStatus() = default;
    virtual void grooveStatus(int32_t kind, float value) = 0;
};

class GroovePlayer
{
public:
    // The composer strip holds at most 17 blocks; records beyond this are ignored.
    static constexpr int32_t kMaxCompositionSlots = 32;

    // Groove-data indices (the editor's "senddat" messages).
    enum DataIndex : int32_t
    {
        kSelect = 0,
        kSingleMode = 1,
        kComposerMode = 2,
        kAppend = 3,
        kClearComposition = 4,
        kJump = 5,
        kCompositionCleared = 6,
    };

    GroovePlayer();
    ~GroovePlayer();
    GroovePlayer(const GroovePlayer&) = delete;
    GroovePlayer& operator=(const GroovePlayer&) = delete;

    // Setup. Connects the library (may be null: nothing can be selected), the note receiver,
    // the status listener and an optional note map (128 entries, not owned; entry n >= 0
    // replaces note n), and sizes the lists for the library's largest item. False when out of
    // memory (the player then stays silent). Stops the player and forgets the selection and the
    // composition.
    bool prepare(GrooveLibrary* library, INoteReceiver* receiver, IGrooveStatus* status,
                 const int8_t* noteMap) noexcept;

    // Sample rate in Hz. While playing, the next block sends its events as note-offs only.
    void setSampleRate(float rate) noexcept;
    // Beats per minute; values below 1 are stored but leave the timing unchanged.
    void setTempo(float bpm) noexcept;
    // Plays the events of the next `frames` samples.
    void process(int32_t frames) noexcept;
    // Groove data (DataIndex); records are 192-byte GrooveSlots, flags and slots int32 LE,
    // positions float32 LE. Unknown indices and short payloads are ignored.
    void handleData(int32_t index, const uint8_t* bytes, int32_t size) noexcept;

    bool playing() const noexcept { return playing_; }
    bool composerMode() const noexcept { return composerMode_; }
    bool compositionCleared() const noexcept { return compositionCleared_; }
    // Bit 0 = playing, bit 1 = composer mode.
    int32_t statusFlags() const noexcept { return (playing_ ? 1 : 0) | (composerMode_ ? 2 : 0); }
    // The current selection (kind 0 while nothing was ever selected) and the last selection
    // of another kind than a velocity change (kind 6 while there was none).
    const GrooveSlot& selection() const noexcept { return selection_; }
    const GrooveSlot& lastSelection() const noexcept { return lastSelection_; }
    int32_t compositionSize() const noexcept { return compositionCount_; }
    // Samples per whole note at the current rate and tempo.
    double samplesPerWholeNote() const noexcept { return samplesPerWholeNote_; }
    // Samples since the start of the current loop, and the composer slot playing.
    double position() const noexcept { return position_; }
    int32_t slotIndex() const noexcept { return slot_; }
    // Notes started and not yet ended, for `note` 0..127.
    int32_t openNotes(int32_t note) const noexcept;

private:
    void select(const GrooveSlot& record) noexcept;
    void append(const GrooveSlot& record) noexcept;
    void clearComposition() noexcept;
    void jump(int32_t slot, float position) noexcept;
    void start(bool composer) noexcept;
    void stop() noexcept;
    void setMode(bool composer) noexcept;

    void recomputeTiming() noexcept;
    double loopLength(const MidiEventList& list) const noexcept;
    // Composer: takes the slot's list and finds the event index for the current position.
    void locate() noexcept;
    // Single mode: takes the pending list over, keeping the position within the new loop.
    void switchToPending() noexcept;
    // Plays the list's events from the current index that lie in [from, to) samples, at block
    // offset (event sample - from + shift).
    void emitWindow(const MidiEventList& list, double from, double to, double shift,
                    int32_t frames) noexcept;
    void emit(const MidiEvent& event, int32_t offset) noexcept;
    void endAllNotes() noexcept;
    void report(int32_t kind, float value) noexcept;
    // The resolved list of `slot` copied into `into`; false when nothing was resolved.
    bool resolveInto(GrooveSlot& slot, MidiEventList& into) noexcept;
    const MidiEventList* slotList(int32_t slot) const noexcept;

    GrooveLibrary* library_ = nullptr;
    INoteReceiver* receiver_ = nullptr;
    IGrooveStatus* status_ = nullptr;
    const int8_t* noteMap_ = nullptr;

    int32_t noteCounts_[128] = {};
    bool composerMode_ = false;
    bool playing_ = false;
    bool compositionCleared_ = false;
    bool rateChanged_ = false;
    bool compositionChanged_ = false;

    float sampleRate_ = 1.0f;
    float tempo_ = 0.0f;
    double samplesPerWholeNote_ = 10.0;
    double wholeNotesPerSample_ = 0.1;

    double position_ = 0.0;  // samples since the current loop began
    int32_t eventIndex_ = 0;
    double savedPosition_ = 0.0;
    int32_t savedIndex_ = 0;
    int32_t savedSlot_ = 0;
    int32_t slot_ = 0;

    bool jumpPending_ = false;
    int32_t jumpSlot_ = 0;
    float jumpPosition_ = 0.0f;

    // The selection's notes are copied into the player's own list, so that resolving another
    // record of the same item (an append) cannot change what is playing.
    MidiEventList selected_;
    bool hasSelected_ = false;
    const MidiEventList* playingList_ = nullptr;
    const MidiEventList* pendingList_ = nullptr;

    std::unique_ptr<MidiEvent[]> storage_;
    MidiEventList composition_[kMaxCompositionSlots];
    int32_t compositionCount_ = 0;

    GrooveSlot selection_;
    GrooveSlot lastSelection_;
};

}  // namespace bf
