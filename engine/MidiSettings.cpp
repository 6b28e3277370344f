/*
 * Turns the normalised MIDI parameter values into the integer, switch and scaled settings the core
 * reads, and filters incoming channels against the chosen input channel.
 */
#include "engine/MidiSettings.h"

#include "engine/ParameterTable.h"
#include "engine/ValueEncoding.h"

#include <algorithm>

namespace bf {

bool MidiSettings::apply(int32_t id, float value)
{
    switch (id) {
        // Example: a value of 3/128 gives 3 - 1, channel index 2.
        case kParamMidiChannel:
            // 0 gives -1 (all channels); channel c is stored as (c + 1) / 128.
            inputChannel = truncToInt(static_cast<double>(value) * 128.0 - 1.0);
            return true;
        case kParamGlobalOn:
            globalOn = switchOn(value);
            return true;
        case kParamMidiLearn:
            learnSwitch = switchOn(value);
            return true;
        case kParamPedalOn:
            pedalOn = switchOn(value);
            return true;
        case kParamPedalController:
            pedalController = valueToController(value);
            return true;
        case kParamPedalOpenLimit:
            pedalOpenLimit = valueToController(value);
            return true;
        case kParamPedalClosedValue:
            pedalClosedValue = valueToController(value);
            return true;
        case kParamPedalChickOn:
            pedalChickOn = switchOn(value);
            return true;
        case kParamPedalSensitivity:
            // Scales the stored value, so 0.01 gives the default 0.016.
            pedalSensitivity = value * 1.6f;
            return true;
        // Example: 0.5 gives 64, and 1.0 is held down so that it also gives 127.
        case kParamPressureMinimum:
            // 127/128 is the ceiling so that full pressure (127) can always choke.
            pressureMinimum = truncToInt(static_cast<double>(std::min(value, 0.9921875f)) * 128.0);
            return true;
        case kParamChokeNoteAll:
        case kParamChokeNoteRide:
        case kParamChokeNoteCrashLeft:
        case kParamChokeNoteCrashRight:
        case kParamChokeNoteChina:
        case kParamChokeNoteSplash:
            // The index relies on the six choke ids running one after another in ChokeGroup order,
            // so kParamChokeNoteAll fills slot 0.
            chokeNotes[id - kParamChokeNoteAll] = valueToNote(value);
            return true;
        case kParamPressureChokeOn:
            pressureChokeOn = switchOn(value);
            return true;
        // Ids that feed no setting here change nothing.
        default:
            return false;
    }
}

bool MidiSettings::acceptsNote(int32_t channel) const
{
    // Channel 0 and below pass whatever the filter is set to, so an external note on channel 0
    // also gets through; acceptsMessage has no such exception.
    return inputChannel == -1 || channel == inputChannel || channel <= 0;
}

bool MidiSettings::acceptsMessage(int32_t channel) const
{
    return inputChannel == -1 || channel == inputChannel;
}

}  // namespace bf
