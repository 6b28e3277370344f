// One note message of a groove, fill or export, and the time signature that goes with a list of
// them. Plain value types: copy them freely on any thread.
#pragma once

#include <cstdint>

namespace bf {

// Trivial on purpose (no member initialisers): the library keeps its events in large pools that
// are allocated without being written, so unused capacity never touches memory. 16 bytes: the
// shared library holds some 360,000 of them.
struct MidiEvent
{
    int16_t note;      // MIDI note 0..127 (a malformed file may give up to 255)
    int16_t velocity;  // 0..127
    float position;    // whole notes (four quarter notes) from the start of the file
    uint32_t tick;     // ticks from the start of the track
    bool on;           // false for note-off and for note-on with velocity 0
};
static_assert(sizeof(MidiEvent) == 16);

// The four bytes of a time-signature event.
struct TimeSignature
{
    uint8_t numerator = 4;
    uint8_t denominatorExponent = 2;  // the denominator is 2 to this power
    uint8_t clocksPerClick = 24;      // MIDI clocks per metronome click
    uint8_t thirtySecondsPerQuarter = 8;

    friend bool operator==(const TimeSignature&, const TimeSignature&) = default;
};

}  // namespace bf
