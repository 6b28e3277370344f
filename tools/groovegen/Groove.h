// Grooves: a style's lanes chosen for one groove, played over 2, 4 or 8 bars, with a variation
// in the last bar that lifts the phrase into its repeat.
#pragma once

#include "Pattern.h"
#include "Styles.h"

#include <string>
#include <string_view>

namespace bf::groovegen {

// The last-bar variations.
enum class Lift
{
    KickPickup,   // an extra kick on the last off-beat
    SnarePickup,  // snare notes rising into the downbeat; the hands leave the time for it
    OpenHat,      // the last off-beat opens: open hi-hat, ride bell, china or high tom
    TomPickup,    // high and mid tom into the downbeat
    KickDouble,   // two quick kicks before the last beat
    SnareDrag,    // two soft grace notes before the last backbeat
};

struct GroovePlan
{
    const StyleDef* style = nullptr;
    const Meter* meter = nullptr;
    std::string_view keeper;
    std::string_view snare;
    std::string_view kick;        // odd bars
    std::string_view answerKick;  // even bars: a two-bar kick phrase when it differs
    int bars = 2;
    Lift lift = Lift::KickPickup;
    bool crashStart = false;  // a crash with the kick opens the phrase
    std::string descriptor;   // "Simple", "Syncopated", "Busy", "Ghost Notes", "Open Hat", ...
};

// The plan of groove `index` (0-based) of `style`.
GroovePlan planGroove(const StyleDef& style, Feel feel, int index);

// Time-keeping, kick, snare and pedal of bar `bar` (0-based within the phrase) at `barStart`,
// leaving out what falls at or after `untilTick` within the bar.
void addTime(Hits& hits, const GroovePlan& plan, int barStart, int bar, int untilTick = 1 << 30);

// All bars of the groove, variations included; not yet humanised.
Hits buildGroove(const GroovePlan& plan);

}  // namespace bf::groovegen
