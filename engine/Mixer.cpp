/*
 * Maps each parameter id to the part of the synth it drives, converts its normalised value into
 * the unit the synth takes, and builds its display text. formatParameterDisplay uses the other
 * two: it converts the value first, then picks a format by id and target. The raw value still
 * decides switch states, blend percentages and note names. Both volume curves reach unity gain at
 * 0.725 of the travel and then rise in a straight line to double gain at the top.
 */
#include "engine/Mixer.h"

#include "engine/ParameterTable.h"
#include "engine/ValueEncoding.h"

#include <cmath>
#include <cstdio>

namespace bf {
namespace {

// Volume faders reach unity gain at 0.725 of their travel and +6 dB at the top.
constexpr float kUnityPosition = 0.725f;
// 0.725 times this factor is 1.0, so both curves meet the upper segment at unity gain.
constexpr float kBelowUnityFactor = 1.3793103f;   // 1 / 0.725
constexpr float kGlobalCurveFactor = 1.9024968f;  // 1 / 0.725^2, single precision
constexpr float kAboveUnitySpan = 0.275f;         // 1 - 0.725

// Volume display: the character that stands for "minus infinity" in the editor's fonts.
constexpr char kInfinityChar = 127;

// Upper segment shared by both curves: 0.725 gives 1.0, 0.8625 gives 1.5, 1.0 gives 2.0.
float aboveUnity(float value)
{
    return (value - kUnityPosition) / kAboveUnitySpan + 1.0f;
}

bool isVolumeLike(const SettingTarget& t)
{
    return t.kind == kSettingMixer && (t.type == kSettingVolume || t.type == kSettingGain);
}

bool isNoteId(int32_t id)
{
    return isMappingId(id) || (id >= kParamChokeNoteAll && id <= kParamChokeNoteSplash);
}

// Only the switches outside the mixer; the channel on, swap and blend switches are caught earlier
// by their mixer target.
bool isSwitchId(int32_t id)
{
    return id == kParamGlobalOn || (id >= kParamLink1 && id <= kParamLinkLast) ||
           id == kParamMidiLearn || id == kParamPedalOn || id == kParamPedalChickOn ||
           id == kParamPressureChokeOn;
}

void formatNote(int32_t note, char* text, size_t size)
{
    static constexpr const char* kNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                               "F#", "G",  "G#", "A",  "A#", "B"};
    // Note 0 reads "C-2 (0)"; anything outside 0..127, negatives included, reads "none".
    if (note < 0 || note > 127) {
        std::snprintf(text, size, "none");
        return;
    }
    // Drum maps name note 36 C1 (the kick), so middle C (60) is C3.
    std::snprintf(text, size, "%s%d (%d)", kNames[note % 12], note / 12 - 2, note);
}

}  // namespace

SettingTarget settingTarget(int32_t id)
{
    auto mixer = [](int32_t channel, int32_t type) {
        return SettingTarget{kSettingMixer, channel, type};
    };
    // Each range is checked in turn; an id that matches none gets the default target of kind
    // kSettingNone.
    if (id >= kParamVolume1 && id < kParamVolume1 + kNumMixerChannels)
        return mixer(id - kParamVolume1, kSettingVolume);
    if (id >= kParamPan1 && id < kParamPan1 + kNumMixerChannels)
        return mixer(id - kParamPan1, kSettingPan);
    if (id >= kParamOn1 && id < kParamOn1 + kNumMixerChannels)
        return mixer(id - kParamOn1, kSettingOn);
    if (id == kParamInvert)
        return mixer(-1, kSettingSwap);
    if (id >= kParamOutputPair1 && id < kParamOutputPair1 + kNumMixerChannels)
        return mixer(id - kParamOutputPair1, kSettingOutputPair);
    if (id == kParamGlobalVolume)
        return mixer(-1, kSettingGain);
    if (id >= kParamBlend1 && id < kParamBlend1 + kNumMixerChannels)
        return mixer(id - kParamBlend1, kSettingBlend);
    if (id >= kParamBlendOn1 && id < kParamBlendOn1 + kNumMixerChannels)
        return mixer(id - kParamBlendOn1, kSettingBlendOn);
    // The four hi-hat ids become types 0..3 by their distance from kParamPedalOn.
    if (id >= kParamPedalOn && id <= kParamPedalClosedValue)
        return SettingTarget{kSettingHiHat, -1, id - kParamPedalOn};
    return SettingTarget{};
}

float volumeToGain(float value)
{
    return value <= kUnityPosition ? value * kBelowUnityFactor : aboveUnity(value);
}

float globalVolumeToGain(float value)
{
    // Example: 0.5 gives 0.25 x 1.9025, about 0.476, where volumeToGain would give about 0.690.
    return value <= kUnityPosition ? value * value * kGlobalCurveFactor : aboveUnity(value);
}

float convertParameterValue(int32_t id, float value)
{
    // These ids are checked before settingTarget. Otherwise the hi-hat ones would pass through
    // unchanged as kind kSettingHiHat, and the pressure id, which has no target, would pass
    // through as well.
    if (id == kParamPedalController || id == kParamPedalOpenLimit || id == kParamPedalClosedValue ||
        id == kParamPressureMinimum)
        return static_cast<float>(valueToController(value));
    const SettingTarget target = settingTarget(id);
    if (target.kind != kSettingMixer)
        return value;
    switch (target.type) {
        case kSettingVolume:
            return volumeToGain(value);
        case kSettingGain:
            return globalVolumeToGain(value);
        case kSettingOutputPair:
            // Example: 3/128 gives pair 3.
            return value * 128.0f;
        default:
            return value;
    }
}

void formatParameterDisplay(int32_t id, float value, char* text, size_t size)
{
    if (text == nullptr || size == 0)
        return;
    // Cleared first so that every early return leaves an empty string.
    text[0] = '\0';
    if (!isParameterId(id))
        return;

    const float converted = convertParameterValue(id, value);
    const SettingTarget target = settingTarget(id);
    const char* offOn = value < 0.5f ? "off" : "on";

    if (id >= kParamBlend1 && id < kParamBlend1 + kNumMixerChannels) {
        std::snprintf(text, size, "%ld%%", static_cast<long>(truncToInt(value * 100.0f)));
    } else if (id == kParamMidiOn) {
        std::snprintf(text, size, "%s", value < 0.5f ? "OFF" : "ON");
    } else if (id == kParamPedalController || id == kParamPedalOpenLimit ||
               id == kParamPedalClosedValue || id == kParamPressureMinimum) {
        std::snprintf(text, size, "%ld", static_cast<long>(truncToInt(converted)));
    } else if (isVolumeLike(target)) {
        // Example: value 1.0 gives gain 2.0 and reads 6.0dB; value 0.0 gives gain 0 and reads as
        // minus infinity.
        if (converted <= 0.0f) {
            std::snprintf(text, size, "-%cdB", kInfinityChar);
        } else {
            // Just below unity reads as 0.0 rather than -0.0.
            const float gain = converted > 0.999f && converted < 1.0f ? 1.0f : converted;
            std::snprintf(text, size, "%3.1fdB", 20.0 * std::log10(static_cast<double>(gain)));
        }
    } else if (target.kind == kSettingMixer && target.type == kSettingPan) {
        // Example: 0.25 gives -50 and reads L50, 0.75 reads R50, and only values that truncate to
        // 0 read C.
        const int32_t t = truncToInt((2.0f * converted - 1.0f) * 100.0f);
        if (t == 0)
            std::snprintf(text, size, "C");
        else if (t > 0)
            std::snprintf(text, size, "R%ld", static_cast<long>(t));
        else
            std::snprintf(text, size, "L%ld", static_cast<long>(-t));
    } else if (target.kind == kSettingMixer &&
               (target.type == kSettingOn || target.type == kSettingSwap ||
                target.type == kSettingBlendOn)) {
        std::snprintf(text, size, "%s", offOn);
    } else if (target.kind == kSettingMixer && target.type == kSettingOutputPair) {
        // Pair numbers 0..7 are shown as outputs 1..8.
        std::snprintf(text, size, "%ld", static_cast<long>(truncToInt(converted + 1.0f)));
    } else if (isSwitchId(id)) {
        std::snprintf(text, size, "%s", offOn);
    } else if (isNoteId(id)) {
        formatNote(valueToNote(value), text, size);
    } else if (id == kParamMidiChannel) {
        // Same decoding as MidiSettings: 0 reads "all", and 1/128 is channel 0, which reads 1.
        const int32_t channel = truncToInt(static_cast<double>(value) * 128.0 - 1.0);
        if (channel < 0)
            std::snprintf(text, size, "all");
        else
            std::snprintf(text, size, "%ld", static_cast<long>(channel + 1));
    } else {
        // Parameters with no special format show the raw value to two decimal places.
        std::snprintf(text, size, "%.2f", static_cast<double>(value));
    }
}

}  // namespace bf
