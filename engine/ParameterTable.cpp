/*
 * Defines the constant table of all 167 parameters: one row per id, giving the name, the
 * normalised default value and the flags. Rows are in id order, so a row's index is its parameter
 * id, and the header's id constants index straight into it (for example kParamMap1First = 89 is
 * row "Map1_1"). CPlug's constructor reads every row's default to seed the program values, the
 * current values, the converted values and the MIDI settings. It also copies rows 89..139 into its
 * kit-default mapping. The names are not unique ("Lnk" five times, "future" many times), so a
 * parameter can be found only by id, never by name.
 */
#include "engine/ParameterTable.h"

#include "engine/ValueEncoding.h"

namespace bf {
namespace {

// Turns a MIDI note number into the normalised value the mapping and choke-note rows store. It
// only forwards to noteToValue, so the rows can give plain note numbers: note(36) is the default
// of "Map1_1" (id 89), and note(83) is the default of "ChokingNoteAll" (id 160). Because the array
// is sized kNumParameters, an extra row fails to compile, but a missing row would be zero-filled
// without any warning. So adding or removing a row also means changing kNumParameters and every
// header id after it.
constexpr float note(int32_t n)
{
    // The encoding itself lives in ValueEncoding. Changing it changes every mapping default here
    // and the kit-default mapping that CPlug copies from rows 89..139, so stored mapping values
    // read back with the new encoding would name other notes.
    return noteToValue(n);
}

// The default of every mapping or choke-note row that names no note: the unused alias slots of
// "Map2_*" and "Map3_*", and every choke row except "ChokingNoteAll". It is a plain 0.0f, not
// produced by note().
constexpr float kNoNote = 0.0f;

}  // namespace

// Defaults are the single-precision values the instrument has always shipped with; the mapping
// defaults are the trigger notes of the factory kit.
const ParameterDef kParameterTable[kNumParameters] = {
    {"vol1", 0.77f, kParameterAutomatable},                  // 0
    {"vol2", 0.751f, kParameterAutomatable},                 // 1
    {"vol3", 0.725f, kParameterAutomatable},                 // 2
    {"vol4", 0.651376f, kParameterAutomatable},              // 3
    {"vol5", 0.625f, kParameterAutomatable},                 // 4
    {"vol6", 0.743119f, kParameterAutomatable},              // 5
    {"vol7", 0.761468f, kParameterAutomatable},              // 6
    {"vol8", 0.752294f, kParameterAutomatable},              // 7
    {"vol9", 0.697248f, kParameterAutomatable},              // 8
    {"vol10", 0.697248f, kParameterAutomatable},             // 9
    {"vol11", 0.688073f, kParameterAutomatable},             // 10
    {"vol12", 0.688073f, kParameterAutomatable},             // 11
    {"vol13", 0.688073f, kParameterAutomatable},             // 12
    {"pan1", 0.5f, kParameterAutomatable},                   // 13
    {"pan2", 0.5f, kParameterAutomatable},                   // 14
    {"pan3", 0.5f, kParameterAutomatable},                   // 15
    {"pan4", 0.341463f, kParameterAutomatable},              // 16
    {"pan5", 0.346341f, kParameterAutomatable},              // 17
    {"pan6", 0.256f, kParameterAutomatable},                 // 18
    {"pan7", 0.558f, kParameterAutomatable},                 // 19
    {"pan8", 0.767f, kParameterAutomatable},                 // 20
    {"pan9", 0.634146f, kParameterAutomatable},              // 21
    {"pan10", 0.658537f, kParameterAutomatable},             // 22
    {"pan11", 0.292683f, kParameterAutomatable},             // 23
    {"pan12", 0.682927f, kParameterAutomatable},             // 24
    {"pan13", 0.682927f, kParameterAutomatable},             // 25
    {"on1", 1.0f, kParameterAutomatable},                    // 26
    {"on2", 1.0f, kParameterAutomatable},                    // 27
    {"on3", 1.0f, kParameterAutomatable},                    // 28
    {"on4", 1.0f, kParameterAutomatable},                    // 29
    {"on5", 1.0f, kParameterAutomatable},                    // 30
    {"on6", 1.0f, kParameterAutomatable},                    // 31
    {"on7", 1.0f, kParameterAutomatable},                    // 32
    {"on8", 1.0f, kParameterAutomatable},                    // 33
    {"on9", 1.0f, kParameterAutomatable},                    // 34
    {"on10", 1.0f, kParameterAutomatable},                   // 35
    {"on11", 1.0f, kParameterAutomatable},                   // 36
    {"on12", 1.0f, kParameterAutomatable},                   // 37
    {"on13", 1.0f, kParameterAutomatable},                   // 38
    {"inv", 0.0f, kParameterAutomatable},                    // 39
    {"chan1", 0.0f, kParameterAutomatable},                  // 40
    {"chan2", 0.0f, kParameterAutomatable},                  // 41
    {"chan3", 0.0f, kParameterAutomatable},                  // 42
    {"chan4", 0.0f, kParameterAutomatable},                  // 43
    {"chan5", 0.0f, kParameterAutomatable},                  // 44
    {"chan6", 0.0f, kParameterAutomatable},                  // 45
    {"chan7", 0.0f, kParameterAutomatable},                  // 46
    {"chan8", 0.0f, kParameterAutomatable},                  // 47
    {"chan9", 0.0f, kParameterAutomatable},                  // 48
    {"chan10", 0.0f, kParameterAutomatable},                 // 49
    {"chan11", 0.0f, kParameterAutomatable},                 // 50
    {"chan12", 0.0f, kParameterAutomatable},                 // 51
    {"chan13", 0.0f, kParameterAutomatable},                 // 52
    {"global volume", 0.788385f, kParameterAutomatable},     // 53
    {"midichan", 0.0f, kParameterAutomatable},               // 54
    {"page", 0.0f, kParameterAutomatable},                   // 55
    {"Compr1", 0.0f, kParameterAutomatable},                 // 56
    {"Compr2", 0.0f, kParameterAutomatable},                 // 57
    {"Compr3", 0.0f, kParameterAutomatable},                 // 58
    {"Compr4", 0.0f, kParameterAutomatable},                 // 59
    {"Compr5", 0.0f, kParameterAutomatable},                 // 60
    {"Compr6", 0.0f, kParameterAutomatable},                 // 61
    {"Compr7", 0.0f, kParameterAutomatable},                 // 62
    {"Compr8", 0.0f, kParameterAutomatable},                 // 63
    {"Compr9", 0.0f, kParameterAutomatable},                 // 64
    {"Compr10", 0.0f, kParameterAutomatable},                // 65
    {"Compr11", 0.0f, kParameterAutomatable},                // 66
    {"Compr12", 0.0f, kParameterAutomatable},                // 67
    {"Compr13", 0.0f, kParameterAutomatable},                // 68
    {"ComprMR", 0.0f, kParameterAutomatable},                // 69
    {"glob.On", 1.0f, kParameterAutomatable},                // 70
    {"Lnk", 0.0f, kParameterAutomatable},                    // 71
    {"Lnk", 0.0f, kParameterAutomatable},                    // 72
    {"Lnk", 0.0f, kParameterAutomatable},                    // 73
    {"Lnk", 0.0f, kParameterAutomatable},                    // 74
    {"Lnk", 0.0f, kParameterAutomatable},                    // 75
    {"ComprOn1", 0.0f, kParameterAutomatable},               // 76
    {"ComprOn2", 1.0f, kParameterAutomatable},               // 77
    {"ComprOn3", 0.0f, kParameterAutomatable},               // 78
    {"ComprOn4", 0.0f, kParameterAutomatable},               // 79
    {"ComprOn5", 0.0f, kParameterAutomatable},               // 80
    {"ComprOn6", 1.0f, kParameterAutomatable},               // 81
    {"ComprOn7", 1.0f, kParameterAutomatable},               // 82
    {"ComprOn8", 1.0f, kParameterAutomatable},               // 83
    {"ComprOn9", 0.0f, kParameterAutomatable},               // 84
    {"ComprOn10", 0.0f, kParameterAutomatable},              // 85
    {"ComprOn11", 0.0f, kParameterAutomatable},              // 86
    {"ComprOn12", 0.0f, kParameterAutomatable},              // 87
    {"ComprOn13", 0.0f, kParameterAutomatable},              // 88
    {"Map1_1", note(36), kParameterAutomatable},             // 89
    {"Map1_2", note(38), kParameterAutomatable},             // 90
    {"Map1_3", note(37), kParameterAutomatable},             // 91
    {"Map1_4", note(42), kParameterAutomatable},             // 92
    {"Map1_5", note(44), kParameterAutomatable},             // 93
    {"Map1_6", note(46), kParameterAutomatable},             // 94
    {"Map1_7", note(65), kParameterAutomatable},             // 95
    {"Map1_8", note(48), kParameterAutomatable},             // 96
    {"Map1_9", note(45), kParameterAutomatable},             // 97
    {"Map1_10", note(41), kParameterAutomatable},            // 98
    {"Map1_11", note(51), kParameterAutomatable},            // 99
    {"Map1_12", note(53), kParameterAutomatable},            // 100
    {"Map1_13", note(49), kParameterAutomatable},            // 101
    {"Map1_14", note(57), kParameterAutomatable},            // 102
    {"Map1_15", note(58), kParameterAutomatable},            // 103
    {"Map1_16", note(52), kParameterAutomatable},            // 104
    {"Map1_17", note(55), kParameterAutomatable},            // 105
    {"Map2_1", note(33), kParameterAutomatable},             // 106
    {"Map2_2", note(39), kParameterAutomatable},             // 107
    {"Map2_3", kNoNote, kParameterAutomatable},              // 108
    {"Map2_4", note(62), kParameterAutomatable},             // 109
    {"Map2_5", note(61), kParameterAutomatable},             // 110
    {"Map2_6", note(60), kParameterAutomatable},             // 111
    {"Map2_7", kNoNote, kParameterAutomatable},              // 112
    {"Map2_8", note(50), kParameterAutomatable},             // 113
    {"Map2_9", note(47), kParameterAutomatable},             // 114
    {"Map2_10", note(43), kParameterAutomatable},            // 115
    {"Map2_11", kNoNote, kParameterAutomatable},             // 116
    {"Map2_12", kNoNote, kParameterAutomatable},             // 117
    {"Map2_13", kNoNote, kParameterAutomatable},             // 118
    {"Map2_14", kNoNote, kParameterAutomatable},             // 119
    {"Map2_15", kNoNote, kParameterAutomatable},             // 120
    {"Map2_16", kNoNote, kParameterAutomatable},             // 121
    {"Map2_17", kNoNote, kParameterAutomatable},             // 122
    {"Map3_1", note(35), kParameterAutomatable},             // 123
    {"Map3_2", note(40), kParameterAutomatable},             // 124
    {"Map3_3", kNoNote, kParameterAutomatable},              // 125
    {"Map3_4", note(63), kParameterAutomatable},             // 126
    {"Map3_5", kNoNote, kParameterAutomatable},              // 127
    {"Map3_6", kNoNote, kParameterAutomatable},              // 128
    {"Map3_7", kNoNote, kParameterAutomatable},              // 129
    {"Map3_8", kNoNote, kParameterAutomatable},              // 130
    {"Map3_9", kNoNote, kParameterAutomatable},              // 131
    {"Map3_10", kNoNote, kParameterAutomatable},             // 132
    {"Map3_11", kNoNote, kParameterAutomatable},             // 133
    {"Map3_12", kNoNote, kParameterAutomatable},             // 134
    {"Map3_13", kNoNote, kParameterAutomatable},             // 135
    {"Map3_14", kNoNote, kParameterAutomatable},             // 136
    {"Map3_15", kNoNote, kParameterAutomatable},             // 137
    {"Map3_16", kNoNote, kParameterAutomatable},             // 138
    {"Map3_17", kNoNote, kParameterAutomatable},             // 139
    {"MidiOn", 0.0f, kParameterAutomatable},                 // 140
    {"GrooveVel", 0.5f, kParameterAutomatable},              // 141
    {"GrooveBars", 0.015625f, kParameterAutomatable},        // 142
    {"Midi Learn", 0.0f, kParameterAutomatable},             // 143
    {"future", 0.0f, kParameterAutomatable},                 // 144
    {"future", 0.0f, kParameterAutomatable},                 // 145
    {"future", 0.0f, kParameterAutomatable},                 // 146
    {"future", 0.0f, kParameterAutomatable},                 // 147
    {"future", 0.0f, kParameterAutomatable},                 // 148
    {"future", 0.0f, kParameterAutomatable},                 // 149
    {"future", 0.0f, kParameterAutomatable},                 // 150
    {"future", 0.0f, kParameterAutomatable},                 // 151
    {"future", 0.0f, kParameterAutomatable},                 // 152
    {"CCOnOff", 1.0f, kParameterAutomatable},                // 153
    {"future", 0.03125f, kParameterAutomatable},             // 154
    {"future", 0.0f, kParameterAutomatable},                 // 155
    {"future", 1.0f, kParameterAutomatable},                 // 156
    {"ActivateCCClose", 1.0f, kParameterAutomatable},        // 157
    {"CCCloseSens", 0.01f, kParameterAutomatable},           // 158
    {"PolyPressureMin", 0.9921875f, kParameterAutomatable},  // 159
    {"ChokingNoteAll", note(83), kParameterAutomatable},     // 160
    {"ChokingNoteRide", kNoNote, kParameterAutomatable},     // 161
    {"ChokingNoteCRL", kNoNote, kParameterAutomatable},      // 162
    {"ChokingNoteCRR", kNoNote, kParameterAutomatable},      // 163
    {"ChokingNoteChi", kNoNote, kParameterAutomatable},      // 164
    {"ChokingNoteSpl", kNoNote, kParameterAutomatable},      // 165
    {"PolyPrChokeOn", 1.0f, kParameterAutomatable},          // 166
};

}  // namespace bf
