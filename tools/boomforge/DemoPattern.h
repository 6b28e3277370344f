// The demo groove written by `boomforge demo-midi`: eight bars of a straight rock beat on the
// factory note mapping (kick 36, snare 38, closed hi-hat 42, open hi-hat 46, toms 48/45/41,
// ride 51, crash 49), with two tom fills and crashes on the downbeats that follow them.
#pragma once

#include "tools/boomforge/Smf.h"

#include <vector>

namespace bf::tool {

constexpr int32_t kDemoDivision = 480;  // ticks per quarter note
constexpr double kDemoTempo = 112.0;    // quarter notes per minute
constexpr int32_t kDemoBars = 8;

// Note-on and note-off events on MIDI channel 10 (status 0x99/0x89), in tick order.
std::vector<SmfOut> demoPattern();

}  // namespace bf::tool
