// Turns hits into the note-on/note-off events of a file, played like a drummer rather than a
// machine: timing within +-4 ticks, velocities within +-6, short note lengths that never reach
// the next hit of the same drum nor the end of the item.
#pragma once

#include "Pattern.h"
#include "Random.h"

#include <vector>

namespace bf::groovegen {

struct NoteMessage
{
    int tick;
    int note;
    int velocity;  // 0 for note-off
    bool on;
};

inline constexpr int kTimingSpread = 4;    // ticks either way
inline constexpr int kVelocitySpread = 6;  // either way
inline constexpr int kNoteLength = 40;     // ticks, at most

// Humanises `hits` and gives every note its note-off before `itemTicks`. Two hits of one drum
// closer than a few ticks become one (the louder). Sorted by tick, note-offs first.
std::vector<NoteMessage> perform(Hits hits, int itemTicks, Random& random);

}  // namespace bf::groovegen
