// The table of the instrument's 167 parameters (ids 0..166): names, defaults and flags.
// The table is constant data; read it from any thread.
#pragma once

#include <cstdint>

namespace bf {

constexpr int32_t kNumParameters = 167;

// Flag bit 0: the host may automate the parameter (set for every entry).
constexpr uint32_t kParameterAutomatable = 1;

struct ParameterDef
{
    char name[20];       // NUL-terminated, at most 19 characters
    float defaultValue;  // normalised 0..1
    uint32_t flags;      // kParameterAutomatable
};

extern const ParameterDef kParameterTable[kNumParameters];

constexpr int32_t kNumMixerChannels = 13;
constexpr int32_t kNumKitPieces = 17;
constexpr int32_t kNumMappingValues = 3 * kNumKitPieces;  // Map1_1 .. Map3_17

// Parameter ids. Ranges are given by their first id; member c (0-based) is first + c.
constexpr int32_t kParamVolume1 = 0;        // "vol1".."vol13"
constexpr int32_t kParamPan1 = 13;          // "pan1".."pan13"
constexpr int32_t kParamOn1 = 26;           // "on1".."on13"
constexpr int32_t kParamInvert = 39;        // "inv"
constexpr int32_t kParamOutputPair1 = 40;   // "chan1".."chan13"
constexpr int32_t kParamGlobalVolume = 53;  // "global volume"
constexpr int32_t kParamMidiChannel = 54;   // "midichan": 0 = all, else channel + 1 over 128
constexpr int32_t kParamPage = 55;          // "page"
constexpr int32_t kParamBlend1 = 56;        // "Compr1".."Compr13"
constexpr int32_t kParamBlendMaster = 69;   // "ComprMR"
constexpr int32_t kParamGlobalOn = 70;      // "glob.On"
constexpr int32_t kParamLink1 = 71;         // five "Lnk" switches, 71..75
constexpr int32_t kParamLinkLast = 75;
constexpr int32_t kParamBlendOn1 = 76;    // "ComprOn1".."ComprOn13"
constexpr int32_t kParamMap1First = 89;   // "Map1_1".."Map1_17": main note of each kit piece
constexpr int32_t kParamMap2First = 106;  // "Map2_1".."Map2_17": first alias note
constexpr int32_t kParamMap3First = 123;  // "Map3_1".."Map3_17": second alias note
constexpr int32_t kParamMappingLast = 139;
constexpr int32_t kParamMidiOn = 140;  // "MidiOn": echo played notes to MIDI out
constexpr int32_t kParamGrooveVelocity = 141;
constexpr int32_t kParamGrooveBars = 142;
constexpr int32_t kParamMidiLearn = 143;  // "Midi Learn"
constexpr int32_t kParamPedalOn = 153;    // "CCOnOff"
constexpr int32_t kParamPedalController = 154;
constexpr int32_t kParamPedalOpenLimit = 155;
constexpr int32_t kParamPedalClosedValue = 156;
constexpr int32_t kParamPedalChickOn = 157;  // "ActivateCCClose"
constexpr int32_t kParamPedalSensitivity = 158;
constexpr int32_t kParamPressureMinimum = 159;
constexpr int32_t kParamChokeNoteAll = 160;  // "ChokingNoteAll"
constexpr int32_t kParamChokeNoteRide = 161;
constexpr int32_t kParamChokeNoteCrashLeft = 162;
constexpr int32_t kParamChokeNoteCrashRight = 163;
constexpr int32_t kParamChokeNoteChina = 164;
constexpr int32_t kParamChokeNoteSplash = 165;
constexpr int32_t kParamPressureChokeOn = 166;  // "PolyPrChokeOn"
constexpr int32_t kParamLast = kNumParameters - 1;

constexpr bool isParameterId(int32_t id)
{
    return id >= 0 && id < kNumParameters;
}

constexpr bool isMappingId(int32_t id)
{
    return id >= kParamMap1First && id <= kParamMappingLast;
}

}  // namespace bf
