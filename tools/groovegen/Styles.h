// The plan of the library: four super-styles, forty styles, and for every style the lanes its
// grooves are made of. Styles.cpp is the place to read (and change) the music.
#pragma once

#include "Pattern.h"

#include <string_view>
#include <vector>

namespace bf::groovegen {

using Lanes = std::vector<std::string_view>;

struct StyleDef
{
    std::string_view name;
    LaneKind keeperKind;     // the time-keeping voice
    Lanes keepers;           // time-keeping variants, plainest first
    std::string_view pedal;  // hi-hat foot under ride, bell and tom patterns; empty for none
    Lanes snares;            // backbeat variants, plainest first
    const Lanes* kicks;      // kick patterns, simplest first
    int fillSteps;           // notes per beat in fills (a beat of 6/8 is an eighth)
    int grooveCount;
    bool intro = false;  // count-ins and pickups, no fills
};

struct SuperStyleDef
{
    std::string_view name;
    Feel feel;
    int tempo;  // beats per minute written into the files that carry a tempo
    std::vector<StyleDef> styles;
};

const std::vector<SuperStyleDef>& libraryPlan();

}  // namespace bf::groovegen
