// Fills: the groove keeps time for the first beats of the bar, then a figure on snare and toms
// runs to the end of the bar and leads back to beat one, where the next crash would land.
// A fill keeps its groove's feel: its figures move on the style's fill grid (sixteenths,
// eighths, triplets, or the sixteenths of 6/8).
#pragma once

#include "Groove.h"
#include "Random.h"

#include <vector>

namespace bf::groovegen {

enum class Figure
{
    SnareRun,       // straight notes on the snare, growing louder
    TomsDown,       // snare, high, mid, low tom
    TomsUp,         // low, mid, high tom, snare
    TomsOverKick,   // hands across the toms, kick and floor tom on the beats
    Flams,          // flams on the beats and off-beats, moving round the kit
    Linear,         // hand, hand, foot: groups of three that never play together
    RollBuild,      // a snare roll at double speed from ghost notes to an accent
    Triplets,       // groups of three across the toms
    Stabs,          // syncopated crash-and-kick accents with snare in between
    GhostDrag,      // ghost-note snare with accents, toms on the last beat
    Doubles,        // two hands then two kicks
    FloorAndSnare,  // floor tom with kick traded against the snare
    TomRoll,        // a floor-tom roll that ends on snare and kick
    SnareTomTrade,  // snare answered by each tom in turn
};
inline constexpr int kFigureCount = 14;

struct FillPlan
{
    Figure figure = Figure::SnareRun;
    int spanBeats = 4;       // beats (6/8: eighths) the figure takes at the end of the bar
    int bars = 1;            // 2: a full bar of time, then the figure
    bool kickUnder = false;  // kick on the beats under a figure of the hands
};

// The spans a figure may take in this feel, shortest first.
std::vector<int> fillSpans(Feel feel);

// The fill's notes; not yet humanised.
Hits buildFill(const GroovePlan& groove, const FillPlan& fill);

}  // namespace bf::groovegen
