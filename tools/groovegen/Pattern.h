// The generator's building blocks: meters, hits, and drum lanes written as strings.
//
// A lane is one bar of one drum voice written on a grid, for example the 8th-note hi-hat
// "x.x.x.x.x.x.x.x.": the string's length sets the grid (16 steps for 16th notes in 4/4, 12 for
// eighth-note triplets, 6 for the eighths of 6/8). '/' separates the bars of a phrase that spans
// several bars; '.' is a rest. Letters pick the sound and its weight (see LaneKind). Velocities
// come from where the step falls in the bar (downbeat, beat, off-beat, in-between), so every
// lane gets a drummer's dynamic shape without writing numbers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace bf::groovegen {

constexpr int kTicksPerQuarter = 480;

enum class Feel
{
    Straight,  // 4/4, even eighths and sixteenths
    Shuffle,   // 4/4 on a triplet grid: the off-beat eighth falls on the last triplet
    SixEight,  // 6/8: six eighths, felt in two pulses (1 and 4)
};

struct Meter
{
    Feel feel;
    int barTicks;     // 1920 (4/4) or 1440 (6/8)
    int beatTicks;    // counting unit: a quarter in 4/4, an eighth in 6/8
    int beatsPerBar;  // 4 or 6
    int pulseTicks;   // the felt pulse: a quarter in 4/4, a dotted quarter in 6/8
    int stepTicks;    // the grid's finest regular step: 16th, eighth triplet, 16th of 6/8
    uint8_t numerator;
    uint8_t exponent;   // denominator = 2^exponent
    const char* label;  // "4/4" or "6/8", as in the item names
};

const Meter& meterFor(Feel feel);

// Metric weight of a tick within the bar: 0 the downbeat, 1 a pulse or beat, 2 an off-beat
// eighth (the swung eighth in a shuffle), 3 a sixteenth (the middle triplet), 4 anything finer.
int metricLevel(const Meter& meter, int tickInBar);

struct Hit
{
    int tick;  // from the start of the item
    int note;
    int velocity;  // 1..127 before humanisation
};
using Hits = std::vector<Hit>;

// Which family of sounds a lane's letters stand for.
enum class LaneKind
{
    Kick,   // x normal, X accent, g soft ("feathered")
    Snare,  // x normal, X backbeat accent, g ghost note, f flam
    Hat,    // x closed, X accent, t tight, h half-open, H accented half-open, o open, O accent, p
            // pedal
    Ride,   // x ride, X accent, b bell, B accented bell
    Crash,  // x left crash, y right crash, c china
    Toms,   // 1 high, 2 mid, 3 low (floor)
    Pedal,  // p hi-hat foot chick
};

// Adds bar `barIndex` of `lane` (bars cycle when the lane has fewer) at `barStart`.
// Steps at or after `untilTick` (within the bar) are left out.
void addLane(Hits& hits, const Meter& meter, int barStart, int barIndex, std::string_view lane,
             LaneKind kind, int untilTick = 1 << 30);

// Number of bars written in a lane ('/'-separated).
int laneBars(std::string_view lane);

// Removes the hits of the given notes at ticks in [from, to).
void removeNotes(Hits& hits, std::initializer_list<int> notes, int from, int to);

}  // namespace bf::groovegen
