// GrooveFinder: finds the grooves and fills of the library that sound closest to a rhythm that
// was played (MIDI input, pad taps) or read from a MIDI file.
//
// The index holds, for every groove and fill, the onsets of each piece family (kick, snare,
// hi-hat/ride/cymbals, toms) on a grid of 12 steps per quarter note over the item's length.
// A search takes the played notes in seconds, finds the beat (the host's tempo when given,
// else estimated from the onsets: the finest pulse that the onsets keep, with the beat at 1, 2,
// 3, 4 or 6 of those pulses), places the onsets on the grid and compares them with every item
// at every grid offset (the player may start anywhere in the bar), family by family: the share
// of played onsets near an item onset and of item onsets that were played (a Dice figure),
// with a tolerance in milliseconds for a loose hand. Missing and extra notes lower the figure
// only by their share. The item's figure is its best over offsets and beat readings.
//
// Memory is bounded: the index is about 40 bytes per item plus its onsets, and a search
// considers at most kMaxNotes notes (the first ones given).
//
// Threads: build allocates (not RT); a built finder is read-only, and search may run on any
// thread but RT (it allocates its scratch), several at once. Nothing throws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace bf {

class GrooveLibrary;

// The families the finder compares; kNoFamily for notes it leaves out.
enum DrumFamily : int8_t
{
    kNoFamily = -1,
    kKickFamily = 0,
    kSnareFamily,
    kCymbalFamily,  // hi-hats, ride, bell, crashes, china
    kTomFamily,
};
inline constexpr int32_t kDrumFamilyCount = 4;

// The family of a library note (the kit's notes, General MIDI numbering with 62 a closed
// hi-hat): kick 35-36, snare 37-40, toms 41, 43, 45, 47, 48, 50, cymbals 42, 44, 46, 49, 51-53,
// 55, 57, 59, 62; kNoFamily for the others. The pedal chick (65) is left out: e-drums play it
// from the pedal controller, which is no note.
int32_t drumFamily(int32_t note) noexcept;

// Within the cymbal family the finder tells these voices apart: an onset on another cymbal
// than the item's still counts, a little less, so that a ride pattern played on the hi-hat is
// found and the ride groove ranks above its hi-hat twin.
inline constexpr int32_t kCymbalVoiceCount = 6;
// The cymbal voice of a library note (closed hi-hat, open hi-hat, ride, bell, crash, china);
// -1 for other notes.
int32_t cymbalVoice(int32_t note) noexcept;

// For every played MIDI note 0..127, the library note it plays; -1 for none.
using KitNotes = std::array<int8_t, 128>;
// Every note plays itself (a MIDI file, the kit's own mapping).
KitNotes identityKitNotes() noexcept;
// The kit notes under a note map (128 entries: entry n is the note that now plays the piece
// whose kit note is n, -1 for none; null for no map): a note that now plays the piece of kit
// note n stands for n; a kit note moved elsewhere and not taken by another piece stands for
// nothing; other notes stand for themselves.
KitNotes kitNotesFor(const int8_t* noteMap) noexcept;

// One played note: its time in seconds from any origin, MIDI note and velocity (1..127).
struct PlayedNote
{
    double seconds = 0.0;
    int16_t note = 0;
    int16_t velocity = 100;
};

// A groove or fill found, with its address in the catalogue (0-based; fill -1 for a groove).
struct FinderMatch
{
    uint32_t item = 0;  // GrooveItem::index
    int16_t superStyle = 0;
    int16_t style = 0;
    int16_t groove = 0;
    int16_t fill = -1;
    float score = 0.0f;  // 0..1: 1 when every onset of both sides meets one of the other
    float tempo = 0.0f;  // the played tempo in beats per minute that the figure assumes
};

// The notes of a standard MIDI file (as far as the file reader takes them: the first eight
// bars of every track) with times from the file's grid. `tempo` becomes the file's tempo in
// bpm when it carries a tempo event (its grid then is the beat), else 0 (the finder estimates
// it; the times assume 120 bpm). Hostile input is read as far as it goes. Not RT.
void readPlayedNotes(const uint8_t* data, size_t size, std::vector<PlayedNote>& notes,
                     double& tempo) noexcept;

struct FinderResult
{
    std::vector<FinderMatch> grooves;  // best first
    std::vector<FinderMatch> fills;
    // The onsets compared (notes of a family, flams merged) and the estimated tempo of the
    // best groove (bpm; 0 when nothing was compared).
    int32_t onsets = 0;
    float tempo = 0.0f;
};

class GrooveFinder
{
public:
    static constexpr int32_t kStepsPerBeat = 12;                     // grid steps per quarter note
    static constexpr int32_t kMaxNotes = 512;                        // notes a search considers
    static constexpr int32_t kMinOnsets = 3;                         // fewer give no result
    static constexpr int32_t kMaxItemSteps = 8 * 8 * kStepsPerBeat;  // longer items are cut
    // Tempo range of an estimate (bpm).
    static constexpr double kMinTempo = 40.0;
    static constexpr double kMaxTempo = 320.0;

    // Indexes every groove and fill of the library (its notes as stored, without a note map).
    // False when the library holds no item or memory runs out (the finder is then empty).
    bool build(const GrooveLibrary& library) noexcept;
    bool empty() const noexcept { return items_.empty(); }
    size_t grooveCount() const noexcept { return grooveCount_; }
    size_t fillCount() const noexcept { return items_.size() - grooveCount_; }

    // Ranks the items for the notes given: the best `top` grooves and fills. `kitNotes` tells
    // which library note each played note stands for; `tempo` is the host's tempo in bpm (0 or
    // less: estimate it from the notes). Notes need not be sorted. False (empty result) when fewer
    // than kMinOnsets onsets remain, no beat can be found, or memory runs out.
    bool search(std::span<const PlayedNote> notes, const KitNotes& kitNotes, double tempo,
                size_t top, FinderResult& result) const noexcept;

    // The search's own records (GrooveFinder.cpp).
    struct Reading;
    struct Scratch;

private:
    struct Item
    {
        uint32_t index = 0;
        int16_t superStyle = 0, style = 0, groove = 0, fill = -1;
        uint16_t steps = 0;  // length N in grid steps
        uint16_t words = 0;  // 64-bit words per family bitset
        uint32_t bits = 0;   // first word in bits_: the families, then the cymbal voices
        uint32_t onset = 0;  // first entry in onsets_ (families one after the other)
        std::array<uint16_t, kDrumFamilyCount> count{};  // onsets per family
    };
    void addItem(const GrooveLibrary& library, const void* item, int16_t superStyle, int16_t style,
                 int16_t groove, int16_t fill);
    // No window of the item scores above this under the reading.
    float upperBound(const Item& item, const Reading& reading) const noexcept;
    // Counts the item's onsets up to each step into the scratch (once per item and search).
    void countOnsets(const Item& item, Scratch& scratch) const noexcept;
    float score(const Item& item, const Reading& reading, Scratch& scratch) const;

    std::vector<Item> items_;  // grooves first, then fills
    size_t grooveCount_ = 0;
    std::vector<uint64_t> bits_;
    std::vector<uint16_t> onsets_;  // grid steps, ascending per family
};

}  // namespace bf
