/*
 * Tests the mixer side of the core: how normalized parameter values become gains, output pair
 * numbers and integers, which synth setting each parameter id targets, how values are shown as
 * text, and how linked volume groups move partner channels. Conversion, targets and display are
 * checked as free functions over tables of cases, then through a core instance. The LinkedGroup
 * fixture gives three volumes distinct values and switches group 73 on before each test, then
 * clears the recording log so only the test's own moves appear in it.
 */
#include "RecordingPlug.h"
#include "engine/Mixer.h"
#include "engine/ValueEncoding.h"

#include <gtest/gtest.h>
#include <string>

namespace bf {
namespace {

using test::RecordingPlug;
using test::Sent;

// Formats into a buffer of kMaxTextLength and returns it as a string, so cases can compare text by
// value.
std::string display(int32_t id, float value)
{
    char text[kMaxTextLength];
    formatParameterDisplay(id, value, text, sizeof(text));
    return text;
}

// Volumes are linear around unity: 0.725 gives 1 and half of that, 0.3625, gives 0.5. Global
// volume 53 is quadratic below unity, so 0.3625 gives 0.5 squared, 0.25. Ids 154 to 159 scale by
// 128 and cap at 127.
TEST(MixerConversion, GainsOutputPairsAndIntegers)
{
    struct Case
    {
        int32_t id;
        float value;
        float expected;
    };
    const Case cases[] = {
        {0, 0.725f, 1.0f},          // unity at 0.725
        {12, 1.0f, 2.0f},           // +6 dB at the top
        {3, 0.0f, 0.0f},            //
        {5, 0.3625f, 0.5f},         // linear below unity
        {53, 0.788385f, 1.2305f},   // global volume default
        {53, 0.3625f, 0.25f},       // quadratic below unity
        {53, 0.725f, 1.0f},         //
        {42, 3.0f / 128.0f, 3.0f},  // output pair number
        {154, 1.0f, 127.0f},        // 128 reads as 127
        {155, 0.25f, 32.0f},        //
        {159, 0.9921875f, 127.0f},  //
        {13, 0.3f, 0.3f},           // pan passes unchanged
        {56, 0.4f, 0.4f},           // blend
        {141, 0.7f, 0.7f},          // not a mixer parameter
        {200, 0.7f, 0.7f},          // not a parameter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " value " << c.value);
        EXPECT_NEAR(convertParameterValue(c.id, c.value), c.expected, 1e-4f);
    }
}

// Channel -1 marks settings that belong to no channel (swap, global gain, hi-hat). A default
// SettingTarget marks ids with no synth setting. Ids 13 and 56 map to channel 0, so each block of
// ids counts channels from its own first id.
TEST(MixerConversion, TargetsOfTheSynthSettings)
{
    struct Case
    {
        int32_t id;
        SettingTarget expected;
    };
    const Case cases[] = {
        {0, {kSettingMixer, 0, kSettingVolume}},
        {12, {kSettingMixer, 12, kSettingVolume}},
        {13, {kSettingMixer, 0, kSettingPan}},
        {38, {kSettingMixer, 12, kSettingOn}},
        {39, {kSettingMixer, -1, kSettingSwap}},
        {42, {kSettingMixer, 2, kSettingOutputPair}},
        {53, {kSettingMixer, -1, kSettingGain}},
        {56, {kSettingMixer, 0, kSettingBlend}},
        {88, {kSettingMixer, 12, kSettingBlendOn}},
        {153, {kSettingHiHat, -1, 0}},
        {156, {kSettingHiHat, -1, 3}},
        {54, {}},
        {69, {}},
        {70, {}},
        {71, {}},
        {157, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const SettingTarget t = settingTarget(c.id);
        EXPECT_EQ(t.kind, c.expected.kind);
        EXPECT_EQ(t.channel, c.expected.channel);
        EXPECT_EQ(t.type, c.expected.type);
    }
}

TEST(MixerDisplay, TextsByParameterKind)
{
    struct Case
    {
        int32_t id;
        float value;
        const char* expected;
    };
    // The zero-gain text is split into two literals because "\x7fdB" would read d and B as more
    // hex digits. Pans scale the distance from 0.5 by 200: 0.767 gives 53.4, shown as R53.
    const Case cases[] = {
        {0, 0.725f, "0.0dB"},
        {0, 1.0f, "6.0dB"},
        {0, 0.0f,
         "-\x7f"
         "dB"},
        {0, 0.7245f, "0.0dB"},  // just below unity shows no minus sign
        {4, 0.3625f, "-6.0dB"},
        {53, 0.788385f, "1.8dB"},
        {53, 0.0f,
         "-\x7f"
         "dB"},
        {13, 0.25f, "L50"},
        {13, 0.5f, "C"},
        {20, 0.767f, "R53"},
        {42, 3.0f / 128.0f, "4"},
        {40, 0.0f, "1"},
        {56, 0.5f, "50%"},
        {68, 1.0f, "100%"},
        {140, 0.4f, "OFF"},
        {140, 0.5f, "ON"},
        {70, 0.49f, "off"},
        {73, 0.5f, "on"},
        {26, 1.0f, "on"},
        {39, 0.0f, "off"},
        {80, 0.6f, "on"},
        {154, 0.03125f, "4"},
        {159, 0.9921875f, "127"},
        {89, noteToValue(36), "C1 (36)"},
        {160, noteToValue(83), "B4 (83)"},
        {106, 0.0f, "none"},
        {54, 0.0f, "all"},
        {54, 11.0f / 128.0f, "11"},
        {141, 0.25f, "0.25"},
        {167, 0.5f, ""},
        {-1, 0.5f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " value " << c.value);
        EXPECT_EQ(display(c.id, c.value), c.expected);
    }
}

// "6.0dB" needs six bytes, but the four-byte buffer gets the first three characters and a
// terminator.
TEST(MixerDisplay, ShortBuffersStayTerminated)
{
    char text[4] = {'x', 'x', 'x', 'x'};
    formatParameterDisplay(0, 1.0f, text, sizeof(text));
    EXPECT_STREQ(text, "6.0");
    formatParameterDisplay(0, 1.0f, nullptr, 10);  // no crash
}

// A fresh core shows parameter 0's default as the formatter would show 0.77, and keeps a converted
// value for each id; volume 2 starts at unity gain.
TEST(MixerDisplay, CoreShowsTheCurrentValue)
{
    CPlug plug;
    char text[kMaxTextLength];
    plug.getParameterDisplay(0, text);
    EXPECT_STREQ(text, display(0, 0.77f).c_str());
    plug.setParameter(13, 0.25f);
    plug.getParameterDisplay(13, text);
    EXPECT_STREQ(text, "L50");
    EXPECT_FLOAT_EQ(plug.convertedValues()[53], convertParameterValue(53, 0.788385f));
    EXPECT_FLOAT_EQ(plug.convertedValues()[2], 1.0f);
}

// Group 73 links channels 5, 6 and 7 (volume ids 5, 6, 7).
class LinkedGroup : public testing::Test
{
protected:
    // The values sit 0.1 apart, and this spacing sets the bounds the linked moves are checked
    // against.
    void SetUp() override
    {
        plug.setParameter(5, 0.5f);
        plug.setParameter(6, 0.6f);
        plug.setParameter(7, 0.7f);
        plug.setParameter(73, 1.0f);
        plug.log.clear();
    }
    float volume(int32_t channel) { return plug.getParameter(channel); }
    void expectVolume(int32_t channel, float expected)
    {
        EXPECT_NEAR(volume(channel), expected, 1e-6f) << "channel " << channel;
    }

    RecordingPlug plug;
};

// A move of +0.05 on channel 5 moves 6 and 7 by the same amount; only the partners are announced,
// in id order.
TEST_F(LinkedGroup, AMoveInsideTheBoundsMovesThePartnersAndAnnouncesThem)
{
    plug.setParameter(5, 0.55f);
    expectVolume(5, 0.55f);
    expectVolume(6, 0.65f);
    expectVolume(7, 0.75f);
    const auto params = plug.ofKind(Sent::Param);
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].index, 6);
    EXPECT_FLOAT_EQ(params[0].value, 0.65f);
    EXPECT_EQ(params[1].index, 7);
    EXPECT_FLOAT_EQ(params[1].value, 0.75f);
    // The partners' converted gains follow too.
    EXPECT_FLOAT_EQ(plug.convertedValues()[7], convertParameterValue(7, 0.75f));
}

TEST_F(LinkedGroup, MovesStopAtTheBoundsAndLeaveThePartners)
{
    struct Case
    {
        int32_t channel;
        float moveTo;
        float stored;
    };
    const Case cases[] = {
        {5, 0.9f, 0.8f},   // upper bound of 5: 1 - 0.7 + 0.5
        {7, 0.1f, 0.2f},   // lower bound of 7: 0.7 - 0.5
        {6, 0.05f, 0.1f},  // lower bound of the middle member
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // The fixture runs SetUp once per test, so it is called again to restore the three volumes
        // and clear the log between cases.
        SetUp();
        plug.setParameter(c.channel, c.moveTo);
        expectVolume(c.channel, c.stored);
        expectVolume(5, c.channel == 5 ? c.stored : 0.5f);
        expectVolume(6, c.channel == 6 ? c.stored : 0.6f);
        expectVolume(7, c.channel == 7 ? c.stored : 0.7f);
        // A move clamped at a bound moves no partner, so nothing is announced.
        EXPECT_TRUE(plug.ofKind(Sent::Param).empty());
    }
}

// After the first move the members are 0.6, 0.7 and 0.8; raising 7 by 0.1 shifts all three to 0.7,
// 0.8 and 0.9.
TEST_F(LinkedGroup, BoundsKeepTheSpacingOfTheMomentTheLinkWasSet)
{
    plug.setParameter(5, 0.6f);  // 6 -> 0.7, 7 -> 0.8
    plug.setParameter(7, 0.9f);  // 5 -> 0.7, 6 -> 0.8
    expectVolume(5, 0.7f);
    expectVolume(6, 0.8f);
    plug.setParameter(7, 1.5f);  // the top member stops at 1
    expectVolume(7, 1.0f);
}

// With group 73 off, channel 5 moves alone. Channel 9 keeping its table default shows that moving
// volume 8 reaches no other channel.
TEST_F(LinkedGroup, SwitchedOffOrOtherGroupsMoveAlone)
{
    plug.setParameter(73, 0.0f);
    plug.setParameter(5, 0.55f);
    expectVolume(6, 0.6f);
    expectVolume(7, 0.7f);

    plug.setParameter(73, 1.0f);
    plug.setParameter(0, 0.3f);  // channel 0 never links
    plug.setParameter(8, 0.3f);  // group 74 is off
    expectVolume(5, 0.55f);
    expectVolume(9, kParameterTable[9].defaultValue);
}

// setProgram takes every value without announcing any and rebuilds the group from them. Moving 5
// from 0.2 to 0.25 shifts 6 to 0.95 and 7 to 0.45. Then raising 6 to 1.0 is a further +0.05, so 5
// goes to 0.3.
TEST_F(LinkedGroup, LoadingAProgramSetsEveryValueAndRebuildsTheGroup)
{
    float* program = plug.programValues();
    program[5] = 0.2f;
    program[6] = 0.9f;
    program[7] = 0.4f;
    program[73] = 1.0f;
    plug.setProgram(0);
    expectVolume(5, 0.2f);
    expectVolume(6, 0.9f);
    expectVolume(7, 0.4f);
    EXPECT_TRUE(plug.ofKind(Sent::Param).empty());
    // The new group: highest 0.9, lowest 0.2.
    plug.setParameter(5, 0.25f);
    expectVolume(6, 0.95f);
    expectVolume(7, 0.45f);
    plug.setParameter(6, 1.0f);  // 6 may reach the top: its partners follow
    expectVolume(6, 1.0f);
    expectVolume(5, 0.3f);
}

}  // namespace
}  // namespace bf
