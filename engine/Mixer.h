// Mixer parameters: what each parameter addresses in the synth, how its normalised value is
// converted for the synth, and the text shown for it (to the host, through the core and the
// edit controller alike). Pure functions of (id, value) with no state: call them from any
// thread, including RT; they neither allocate nor lock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bf {

// Which part of the synth a parameter drives.
enum SettingKind : int32_t
{
    kSettingNone = -1,  // the synth ignores the parameter
    kSettingMixer = 0,  // a channel strip setting (SettingType) of one channel or all pieces
    kSettingHiHat = 2,  // the kit's hi-hat split settings; type 0..3 = id - 153
};

// Channel-strip settings of kind kSettingMixer.
enum SettingType : int32_t
{
    kSettingVolume = 0,      // linear gain, 0..2
    kSettingPan = 1,         // 0 left .. 0.5 centre .. 1 right
    kSettingOn = 2,          // switch
    kSettingOutputPair = 3,  // output pair number 0..7 (the integer part counts)
    kSettingGain = 4,        // global volume as a linear gain, 0..2
    kSettingSwap = 5,        // exchange left and right
    kSettingBlend = 6,       // 0..1 between a sound's first and second version
    kSettingBlendOn = 7,     // switch
};

// Where a parameter goes in the synth. channel is the mixer channel 0..12, or -1 for every
// piece (global volume, swap) and for kinds other than kSettingMixer.
struct SettingTarget
{
    int32_t kind = kSettingNone;
    int32_t channel = -1;
    int32_t type = -1;
};

SettingTarget settingTarget(int32_t id);

// The value handed to the synth for parameter `id` at normalised value `value` (0..1):
// volumes and the global volume become linear gains (1.0 at 0.725, 2.0 at 1.0), output pairs
// the pair number (value x 128), the pedal and pressure settings 154-156 and 159 integers
// 0..127; everything else passes unchanged.
float convertParameterValue(int32_t id, float value);

// Linear gain of a volume fader (ids 0..12): 1.0 at 0.725, 2.0 at 1.0.
float volumeToGain(float value);
// Linear gain of the global volume (id 53): quadratic up to 1.0 at 0.725, then as volumeToGain.
float globalVolumeToGain(float value);

// Writes the display text of parameter `id` at value `value` into text (size bytes, always
// NUL-terminated when size > 0): dB for volumes, L/C/R for pans, on/off for switches, output
// numbers 1..8, percentages for the blends, note names for the mapping notes. Ids outside
// 0..166 give an empty text.
void formatParameterDisplay(int32_t id, float value, char* text, size_t size);

}  // namespace bf
