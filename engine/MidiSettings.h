// Settings derived from the MIDI parameters (ids 54, 70, 143, 153-166), kept in step with the
// stored values by the core's setParameter. Plain data; used on the thread that owns the core.
#pragma once

#include <cstdint>

namespace bf {

// Order of MidiSettings::chokeNotes, matching ids 160..165.
enum ChokeGroup : int32_t
{
    kChokeAll = 0,
    kChokeRide,
    kChokeCrashLeft,
    kChokeCrashRight,
    kChokeChina,
    kChokeSplash,
    kNumChokeGroups
};

struct MidiSettings
{
    int32_t inputChannel = -1;    // -1 = all channels, else 0..15 ("midichan")
    bool globalOn = true;         // "glob.On": notes play at all
    bool learnSwitch = false;     // "Midi Learn"
    bool pedalOn = true;          // hi-hat pedal controller in use ("CCOnOff")
    int32_t pedalController = 4;  // controller number 0..127
    int32_t pedalOpenLimit = 0;   // controller value 0..127
    int32_t pedalClosedValue = 127;
    bool pedalChickOn = true;         // play the closing sound ("ActivateCCClose")
    float pedalSensitivity = 0.016f;  // value of "CCCloseSens" times 1.6
    int32_t pressureMinimum = 127;    // poly pressure that chokes, 0..127
    int32_t chokeNotes[kNumChokeGroups] = {83, -1, -1, -1, -1, -1};  // -1 = none
    bool pressureChokeOn = true;

    // Updates the setting fed by parameter `id` from its new value. Returns false for ids that
    // feed no setting here.
    bool apply(int32_t id, float value);

    // Whether a note or message on MIDI channel `channel` (0..15) passes the input filter.
    // Notes made by the core itself carry channel 0 and always pass (acceptsNote).
    bool acceptsNote(int32_t channel) const;
    bool acceptsMessage(int32_t channel) const;
};

}  // namespace bf
