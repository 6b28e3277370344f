/*
 * Checks the parameter table and the value encoding helpers. Spot checks compare names and
 * defaults in kParameterTable with what a freshly built CPlug reports. A full sweep requires every
 * entry to be automatable, to have a terminated non-empty name and to have a default in [0, 1].
 * The mapping range must hold only exact note values or zero. The encoding helpers must round-trip
 * notes, clamp controller numbers and saturate integer truncation.
 */
#include "engine/ParameterTable.h"
#include "engine/Plug.h"
#include "engine/ValueEncoding.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace bf {
namespace {

// One expected row: parameter id, expected name and the exact single-precision default.
struct NamedDefault
{
    int32_t id;
    const char* name;
    float defaultValue;
};

// Encodes MIDI note n as (n + 1) / 128, which leaves 0.0 free for "none"; e.g. note(36) = 37 / 128
// = 0.2890625.
constexpr float note(int32_t n)
{
    return static_cast<float>(n + 1) / 128.0f;
}

// Spot checks across every group of the table, including its irregular entries.
const NamedDefault kSpotChecks[] = {
    {0, "vol1", 0.77f},
    {3, "vol4", 0.651376f},
    {12, "vol13", 0.688073f},
    {13, "pan1", 0.5f},
    {20, "pan8", 0.767f},
    {25, "pan13", 0.682927f},
    {26, "on1", 1.0f},
    {38, "on13", 1.0f},
    {39, "inv", 0.0f},
    {40, "chan1", 0.0f},
    {52, "chan13", 0.0f},
    {53, "global volume", 0.788385f},
    {54, "midichan", 0.0f},
    {55, "page", 0.0f},
    {56, "Compr1", 0.0f},
    {69, "ComprMR", 0.0f},
    {70, "glob.On", 1.0f},
    {71, "Lnk", 0.0f},
    {73, "Lnk", 0.0f},
    {75, "Lnk", 0.0f},
    {76, "ComprOn1", 0.0f},
    {77, "ComprOn2", 1.0f},
    {83, "ComprOn8", 1.0f},
    {84, "ComprOn9", 0.0f},
    {89, "Map1_1", note(36)},
    {95, "Map1_7", note(65)},
    {105, "Map1_17", note(55)},
    {106, "Map2_1", note(33)},
    {108, "Map2_3", 0.0f},
    {115, "Map2_10", note(43)},
    {116, "Map2_11", 0.0f},
    {123, "Map3_1", note(35)},
    {126, "Map3_4", note(63)},
    {127, "Map3_5", 0.0f},
    {139, "Map3_17", 0.0f},
    {140, "MidiOn", 0.0f},
    {141, "GrooveVel", 0.5f},
    {142, "GrooveBars", 0.015625f},
    {143, "Midi Learn", 0.0f},
    {144, "future", 0.0f},
    {152, "future", 0.0f},
    {153, "CCOnOff", 1.0f},
    {154, "future", 0.03125f},
    {155, "future", 0.0f},
    {156, "future", 1.0f},
    {157, "ActivateCCClose", 1.0f},
    {158, "CCCloseSens", 0.01f},
    {159, "PolyPressureMin", 0.9921875f},
    {160, "ChokingNoteAll", 84.0f / 128.0f},
    {161, "ChokingNoteRide", 0.0f},
    {162, "ChokingNoteCRL", 0.0f},
    {163, "ChokingNoteCRR", 0.0f},
    {164, "ChokingNoteChi", 0.0f},
    {165, "ChokingNoteSpl", 0.0f},
    {166, "PolyPrChokeOn", 1.0f},
};

// For each spot check, the table and a default-constructed CPlug must agree through
// getParameterName, getParameter and currentValues; SCOPED_TRACE tags any failure with the id.
TEST(ParameterTable, NamesAndDefaultsInTableAndCore)
{
    CPlug plug;
    for (const NamedDefault& c : kSpotChecks) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(kParameterTable[c.id].name, c.name);
        // Exact: defaults are fixed single-precision values.
        EXPECT_EQ(kParameterTable[c.id].defaultValue, c.defaultValue);

        // The name buffer is kMaxTextLength chars, the size getParameterName writes into.
        char text[kMaxTextLength];
        plug.getParameterName(c.id, text);
        EXPECT_STREQ(text, c.name);
        EXPECT_EQ(plug.getParameter(c.id), c.defaultValue);
        EXPECT_EQ(plug.currentValues()[c.id], c.defaultValue);
    }
}

TEST(ParameterTable, EveryEntryIsAutomatableTerminatedAndNormalised)
{
    for (int32_t id = 0; id < kNumParameters; ++id) {
        SCOPED_TRACE(id);
        const ParameterDef& def = kParameterTable[id];
        EXPECT_EQ(def.flags & kParameterAutomatable, kParameterAutomatable);
        // strnlen is bounded by the field's size, so this check never reads past it; a result
        // equal to the size means there is no terminator inside the field.
        EXPECT_LT(strnlen(def.name, sizeof(def.name)), sizeof(def.name));
        EXPECT_GT(std::strlen(def.name), 0u);
        EXPECT_GE(def.defaultValue, 0.0f);
        EXPECT_LE(def.defaultValue, 1.0f);
    }
}

// The range runs from kParamMap1First to kParamMappingLast inclusive.
TEST(ParameterTable, MappingDefaultsAreExactNoteValues)
{
    // Every mapping default must decode to a whole note, or be "none".
    for (int32_t id = kParamMap1First; id <= kParamMappingLast; ++id) {
        SCOPED_TRACE(id);
        const float v = kParameterTable[id].defaultValue;
        const int32_t n = valueToNote(v);
        // Zero is "none" and decodes to -1; any other default must be rebuilt bit-exactly by
        // noteToValue, so a value lying between two notes fails.
        if (v == 0.0f)
            EXPECT_EQ(n, -1);
        else
            EXPECT_EQ(noteToValue(n), v);
    }
}

// All 128 notes must survive encode then decode. In the truncation case, noteToValue(40) = 41 /
// 128 and adding half a step gives 41.5 / 128, which still decodes to 40.
TEST(ValueEncoding, NotesRoundTripAndNoneIsZero)
{
    for (int32_t n = 0; n < 128; ++n)
        EXPECT_EQ(valueToNote(noteToValue(n)), n) << n;
    EXPECT_EQ(valueToNote(0.0f), -1);
    // Truncation: just below the next note still reads as the lower note.
    EXPECT_EQ(valueToNote(noteToValue(40) + 0.5f / 128.0f), 40);
}

// The cases show value x 128 truncated and clamped to [0, 127]: 0.03125 gives 4, 0.999 gives
// 127.87 and so 127, 1.0 gives 128 clamped to 127, -0.5 gives 0 and 7.0 gives 127.
TEST(ValueEncoding, ControllerIntegersAndSafeTruncation)
{
    struct Case
    {
        float value;
        int32_t controller;
    };
    const Case cases[] = {{0.0f, 0},   {0.03125f, 4}, {0.5f, 64}, {0.999f, 127},
                          {1.0f, 127}, {-0.5f, 0},    {7.0f, 127}};
    for (const Case& c : cases)
        EXPECT_EQ(valueToController(c.value), c.controller) << c.value;

    // truncToInt maps NaN to 0, saturates at the int32 limits and truncates toward zero, so -3.9
    // gives -3.
    EXPECT_EQ(truncToInt(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(truncToInt(1e300), INT32_MAX);
    EXPECT_EQ(truncToInt(-1e300), INT32_MIN);
    EXPECT_EQ(truncToInt(-3.9), -3);
    // switchOn needs a value strictly above 0.5; exactly 0.5 is off.
    EXPECT_FALSE(switchOn(0.5f));
    EXPECT_TRUE(switchOn(0.5001f));
}

}  // namespace
}  // namespace bf
