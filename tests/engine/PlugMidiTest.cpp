// MIDI input through the core with a small kit: the channel filter, cymbal chokes by note and
// by poly pressure, the hi-hat pedal's chick, learning, and hostile input.
#include "KitRig.h"
#include "engine/ValueEncoding.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>

namespace bf {
namespace {

using test::KitRig;
using test::Sent;
using test::TestPiece;

// Level of a hand-choked hit (0.5) after the first fade stage.
constexpr float kAfterHandStage = 0.5f * 0.04f;

// Holds the rig through a unique_ptr, so fresh() can swap in a new core with the factory-like kit
// loaded for each table case; SetUp calls it once for the simple tests.
class MidiInput : public testing::Test
{
protected:
    void SetUp() override { fresh(); }
    // A new core with the kit loaded, for each case of a table.
    void fresh()
    {
        owned = std::make_unique<KitRig>();
        owned->load(test::factoryLikePieces());
    }

    std::unique_ptr<KitRig> owned;
};

// Notes on the selected channel (10) and on channel 0 both pass, while channels 2 and 15 are
// filtered; 171 gets one value per sounded hit.
TEST_F(MidiInput, TheInputChannelFilterLetsTheCoresOwnNotesThrough)
{
    KitRig& rig = *owned;
    rig.plug.setParameter(kParamMidiChannel, 11.0f / 128.0f);  // channel 10 (0-based)
    struct Case
    {
        int32_t channel;
        bool plays;
    };
    for (const Case c : {Case{10, true}, Case{2, false}, Case{0, true}, Case{15, false}}) {
        SCOPED_TRACE(c.channel);
        rig.plug.log.clear();
        rig.note(36, 127, 0, c.channel);
        EXPECT_EQ(rig.plug.editorValues(171).size(), c.plays ? 1u : 0u);
    }
    // Messages must match exactly: a controller on channel 1 (0) is ignored.
    rig.plug.setParameter(kParamPedalChickOn, 1.0f);
    rig.plug.setParameter(kParamPedalSensitivity, 0.625f);
    rig.message(0xB0, 4, 127);
    rig.message(0xB0, 4, 127);
    EXPECT_EQ(rig.plug.synth().player(6)->busyVoices(), 0);
    // Status 0xBA is a controller on channel 10, the selected channel, so moving controller 4 from
    // its earlier closed reading sounds one chick voice on player 6.
    rig.message(0xBA, 4, 127);
    EXPECT_EQ(rig.plug.synth().player(6)->busyVoices(), 1);
}

// With kParamGlobalOn at 0, neither a mapped note nor a default NoteEvent sounds. Poly pressure on
// 49 still chokes the crash already ringing, whose level after half a second is below
// kAfterHandStage.
TEST_F(MidiInput, GlobalOffSilencesNotesButNotControllersOrPressure)
{
    KitRig& rig = *owned;
    rig.note(49, 127);  // crash L (piece 13) rings
    rig.plug.setParameter(kParamGlobalOn, 0.0f);
    rig.plug.log.clear();
    rig.note(36, 127);
    rig.plug.noteOn(NoteEvent{});
    EXPECT_TRUE(rig.plug.editorValues(171).empty());
    rig.message(0xA0, 49, 127);
    rig.renderLong(44100 / 2);
    EXPECT_LT(rig.out[0].back(), kAfterHandStage);
}

// Each case strikes every cymbal piece at its mapped note, then plays the choke note on channel
// 10. Only the listed pieces may release and fade below 0.04 in half a second; piece 1 is never
// listed and must keep ringing.
TEST_F(MidiInput, ChokeNotesHandChokeTheirCymbals)
{
    struct Case
    {
        int32_t chokeId;  // parameter that names the note; -1: the default "all" note 83
        std::vector<int32_t> choked;  // pieces
    };
    const Case cases[] = {
        {-1, {11, 12, 13, 14, 16, 17}},   {kParamChokeNoteRide, {11, 12}},
        {kParamChokeNoteCrashLeft, {13}}, {kParamChokeNoteCrashRight, {14}},
        {kParamChokeNoteChina, {16}},     {kParamChokeNoteSplash, {17}},
    };
    const int32_t cymbals[] = {11, 12, 13, 14, 16, 17, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chokeId);
        fresh();
        KitRig& rig = *owned;
        constexpr int32_t kChokeNote = 100;
        if (c.chokeId >= 0)
            rig.plug.setParameter(c.chokeId, noteToValue(kChokeNote));
        const int32_t note = c.chokeId >= 0 ? kChokeNote : 83;
        for (int32_t piece : cymbals) {
            NoteEvent e;
            // Mapping values are ordered by piece, so piece p's note is stored at kParamMap1First
            // + p - 1.
            e.note = valueToNote(rig.plug.getParameter(kParamMap1First + piece - 1));
            e.velocityMidi = 127;
            e.velocity = 1.0f;
            rig.plug.hostNoteOn(e);
        }
        rig.note(note, 127, 10);
        rig.renderLong(44100 / 2);
        for (int32_t piece : cymbals) {
            const CVoiceDrum& voice = rig.plug.synth().player(piece - 1)->voice(0);
            const bool choked =
                std::find(c.choked.begin(), c.choked.end(), piece) != c.choked.end();
            EXPECT_EQ(voice.isReleasing(), choked) << "piece " << piece;
            if (choked) {
                EXPECT_LT(voice.fadeGain(), 0.04f) << "piece " << piece;
            }
        }
    }
}

// Pressure chokes from the minimum upward: 0.9921875 x 128 = 127, so 127 chokes and 126 does not;
// 0.5 x 128 = 64, so 64 chokes and 63 does not. With choke-on at 0 nothing chokes. Player 12 holds
// the crash struck on note 49.
TEST_F(MidiInput, PolyPressureChokesFromTheMinimumOn)
{
    struct Case
    {
        float minimumValue;  // "PolyPressureMin"
        float chokeOn;       // "PolyPrChokeOn"
        int32_t pressure;
        bool choked;
    };
    const Case cases[] = {
        {0.9921875f, 1.0f, 126, false}, {0.9921875f, 1.0f, 127, true},  {0.5f, 1.0f, 64, true},
        {0.5f, 1.0f, 63, false},        {0.9921875f, 0.0f, 127, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pressure " << c.pressure);
        fresh();
        KitRig& rig = *owned;
        rig.plug.setParameter(kParamPressureMinimum, c.minimumValue);
        rig.plug.setParameter(kParamPressureChokeOn, c.chokeOn);
        rig.note(49, 127);
        rig.render(64);
        rig.message(0xA0, 49, static_cast<uint8_t>(c.pressure), 32);
        const std::vector<float> left = rig.renderLong(44100 / 4, 512);
        EXPECT_EQ(rig.plug.synth().player(12)->voice(0).isReleasing(), c.choked);
        if (c.choked) {
            // Full level until the pressure's offset, then the fast first stage.
            EXPECT_NEAR(left[0], 0.5f, 1e-5f);
            EXPECT_LT(left.back(), kAfterHandStage);
        } else {
            EXPECT_NEAR(left.back(), 0.5f, 1e-5f);
        }
    }
}

// Moves the pedal (controller 4) from 20 to 120 in ten steps over `frames` frames, then
// closes it (127); returns the chick's level.
float chickAfterMovement(double rate, int32_t frames)
{
    KitRig rig;
    rig.load(test::factoryLikePieces(), rate);
    rig.plug.setParameter(kParamPedalSensitivity, 0.625f);  // sensitivity 1.0
    constexpr int32_t kBlock = 100;
    int32_t time = 0;
    for (int32_t step = 0; step <= 11; ++step) {
        const int32_t at = step <= 10 ? frames * step / 10 : frames;
        while (time + kBlock <= at) {
            rig.render(kBlock);
            time += kBlock;
        }
        const uint8_t value = step <= 10 ? static_cast<uint8_t>(20 + 10 * step) : 127;
        rig.message(0xB0, 4, value, at - time);
    }
    const std::vector<float>& block = rig.render(kBlock);
    // No hit notification and no MIDI out for the chick.
    EXPECT_TRUE(rig.plug.editorValues(171).empty());
    return block[kBlock - 1];
}

// Tracing the formula: 44100 Hz over 4000 frames gives int(57 x 1270 x 1 / 2000) = int(36.195) =
// 36, so the level is 0.5 x 36 / 128 = 0.140625. At 88200 Hz over 8000 frames, 57 x 1270 x 2 /
// 4000 gives the same 36, so equal durations give equal velocities across rates.
TEST(PedalChick, VelocityRisesWithClosingSpeedAndMatchesAcrossRates)
{
    // velocity = int((127 - 70) x 1270 x (rate / 44100) / (frames / 2)), level 0.5 x v / 128.
    struct Case
    {
        double rate;
        int32_t frames;
        int32_t velocity;
    };
    const Case cases[] = {
        {44100.0, 4000, 36}, {44100.0, 2000, 72}, {44100.0, 1200, 120},
        {88200.0, 4000, 72}, {88200.0, 8000, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.frames << " frames");
        const float expected = 0.5f * static_cast<float>(c.velocity) / 128.0f;
        EXPECT_NEAR(chickAfterMovement(c.rate, c.frames), expected, 1e-4f);
    }
}

// With the chick switch off, a close plays nothing. A close while already closed plays nothing
// either; only a close that follows an opening sounds, once.
TEST_F(MidiInput, ThePedalChickNeedsTheChickSwitchAndPlaysOncePerClose)
{
    KitRig& rig = *owned;
    rig.plug.setParameter(kParamPedalSensitivity, 0.625f);
    rig.plug.setParameter(kParamPedalChickOn, 0.0f);
    rig.message(0xB0, 4, 127);
    EXPECT_EQ(rig.plug.synth().player(6)->busyVoices(), 0);
    rig.plug.setParameter(kParamPedalChickOn, 1.0f);
    rig.message(0xB0, 4, 127);  // already at closed: no chick
    EXPECT_EQ(rig.plug.synth().player(6)->busyVoices(), 0);
    rig.message(0xB0, 4, 0);  // open, then close without recorded movement
    rig.message(0xB0, 4, 127);
    EXPECT_EQ(rig.plug.synth().player(6)->busyVoices(), 1);
    // Without history the velocity is int(sensitivity x 127) = 127.
    EXPECT_EQ(rig.plug.synth().player(6)->voice(0).event().velocityMidi, 127);
}

// 204 starts learning and 190 with 4/128 picks mapping slot 5. The next note stores its own
// encoding (44 becomes 45/128), tells 187, announces the parameter and still sounds.
TEST_F(MidiInput, LearningANoteSetsTheMappingAndPlaysTheHit)
{
    KitRig& rig = *owned;
    rig.plug.setParameter(kParamMidiLearn, 1.0f);
    rig.plug.handleCommand(204, 0.0f);
    rig.plug.handleCommand(190, 4.0f / 128.0f);  // "Map1_5" (id 93)
    rig.plug.log.clear();
    rig.note(44, 100);
    const float v = 45.0f / 128.0f;
    EXPECT_EQ(rig.plug.getParameter(93), v);
    EXPECT_EQ(rig.plug.editorValues(187), std::vector<float>{v});
    bool announced = false;
    for (const Sent& s : rig.plug.ofKind(Sent::Param))
        announced = announced || (s.index == 93 && s.value == v);
    EXPECT_TRUE(announced);
    EXPECT_EQ(rig.plug.editorValues(171).size(), 1u);  // the hit sounds too

    // Learning a different note moves piece 5 there at once.
    rig.note(70, 100);
    EXPECT_EQ(valueToNote(rig.plug.getParameter(93)), 70);
    EXPECT_EQ(rig.plug.noteMap()[44], 70);
    rig.plug.log.clear();
    rig.note(70, 100);
    EXPECT_EQ(rig.plug.editorValues(172), (std::vector<float>{4.0f / 128.0f}));
}

// 191 and 192 take a parameter id as the learn target for controllers and for pressure. A
// controller message sets the pedal controller number (11/128) and writes its value into the
// target (100/128). A pressure message reports its note on 189 and writes its value into the
// pressure target.
TEST_F(MidiInput, LearningControllersAndPressure)
{
    KitRig& rig = *owned;
    rig.plug.setParameter(kParamMidiLearn, 1.0f);
    rig.plug.handleCommand(204, 0.0f);
    rig.plug.handleCommand(191, static_cast<float>(kParamPedalClosedValue));
    rig.plug.handleCommand(192, static_cast<float>(kParamPressureMinimum));
    rig.message(0xB0, 11, 100);
    EXPECT_EQ(rig.plug.editorValues(188), std::vector<float>{11.0f / 128.0f});
    EXPECT_EQ(rig.plug.getParameter(kParamPedalController), 11.0f / 128.0f);
    EXPECT_EQ(rig.plug.getParameter(kParamPedalClosedValue), 100.0f / 128.0f);
    EXPECT_EQ(rig.plug.midiSettings().pedalController, 11);
    rig.message(0xA0, 49, 90);
    EXPECT_EQ(rig.plug.editorValues(189), std::vector<float>{49.0f / 128.0f});
    EXPECT_EQ(rig.plug.getParameter(kParamPressureMinimum), 90.0f / 128.0f);
    // Other messages are ignored while learning.
    rig.plug.log.clear();
    rig.message(0xE0, 0, 64);
    EXPECT_TRUE(rig.plug.log.empty());

    // Cancel restores everything that was backed up.
    rig.plug.handleCommand(205, 0.0f);
    EXPECT_FALSE(rig.plug.learnMode());
    EXPECT_EQ(rig.plug.getParameter(kParamPedalController), kParameterTable[154].defaultValue);
    EXPECT_EQ(rig.plug.getParameter(kParamPressureMinimum), kParameterTable[159].defaultValue);
    EXPECT_EQ(rig.plug.getParameter(kParamMidiLearn), 1.0f);
}

// Restoring the chick switch turns the pedal back on (the pair rule): the editor is told the
// value the pedal now has, not the one in the backup.
TEST_F(MidiInput, CancelAnnouncesWhatThePedalPairRuleLeaves)
{
    KitRig& rig = *owned;
    rig.plug.setParameter(kParamPedalOn, 0.9f);
    rig.plug.setParameter(kParamPedalChickOn, 1.0f);
    rig.plug.handleCommand(204, 0.0f);
    rig.plug.setParameter(kParamPedalChickOn, 0.0f);
    rig.plug.log.clear();
    rig.plug.handleCommand(205, 0.0f);
    EXPECT_EQ(rig.plug.getParameter(kParamPedalOn), 1.0f);
    // Keeps the last announced value per id; each must match what getParameter now returns, so no
    // stale backup value is announced.
    std::map<int32_t, float> announced;
    for (const test::Sent& s : rig.plug.ofKind(test::Sent::Param))
        announced[s.index] = s.value;
    ASSERT_TRUE(announced.count(kParamPedalOn));
    for (const auto& [id, value] : announced)
        EXPECT_EQ(value, rig.plug.getParameter(id)) << "parameter " << id;
}

// Cancel (205) puts the kick back on 36 and accept (206) keeps the learned 90. Either way
// noteMap[36] follows, and a hit on the resulting note reports slot 0 on 172.
TEST_F(MidiInput, CancelRestoresTheMappingAndAcceptKeepsIt)
{
    for (const int32_t command : {205, 206}) {
        SCOPED_TRACE(command);
        fresh();
        KitRig& rig = *owned;
        rig.plug.setParameter(kParamMidiLearn, 1.0f);
        rig.plug.handleCommand(204, 0.0f);
        rig.plug.handleCommand(190, 0.0f);  // the kick
        rig.note(90, 127);
        rig.plug.handleCommand(command, 0.0f);
        const int32_t kick = valueToNote(rig.plug.getParameter(kParamMap1First));
        EXPECT_EQ(kick, command == 205 ? 36 : 90);
        EXPECT_EQ(rig.plug.noteMap()[36], kick);
        rig.plug.log.clear();
        rig.note(kick, 127);
        EXPECT_EQ(rig.plug.editorValues(172), std::vector<float>{0.0f});
    }
}

// Input that no sane host sends: each is ignored or handled, never out of bounds.
TEST_F(MidiInput, HostileInputIsIgnoredOrHandled)
{
    // The input includes out-of-range notes, velocities and offsets, malformed controller,
    // pressure and system messages, a null message, out-of-range and NaN command values, NaN and
    // extreme parameter values, blocks longer than setMaxBlockSize, null or negative render
    // arguments and unusable sample rates.
    KitRig& rig = *owned;
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    for (int32_t note : {128, 131, 255, 1000, -1, -1000, std::numeric_limits<int32_t>::max()})
        rig.note(note, 127);
    rig.note(36, 0);
    rig.note(36, 200);
    rig.note(36, -5);
    rig.note(36, 127, -50);   // offset before the block
    rig.note(36, 127, 5000);  // offset after the block: sounds in a later block
    rig.message(0xB0, 200, 5);
    rig.message(0xB0, 4, 255);
    rig.message(0xA0, 129, 127);
    rig.message(0xA0, 20, 127);  // pressure on an unmapped note
    rig.message(0xF0, 1, 2);
    rig.plug.midiShortMessage(nullptr, 0);
    rig.plug.handleCommand(191, 5000.0f);
    rig.plug.handleCommand(192, -7.0f);
    rig.plug.handleCommand(190, 3.0f);
    rig.plug.handleCommand(190, nan);
    rig.plug.handleCommand(168, 1e9f);
    rig.plug.handleCommand(168, nan);
    rig.plug.handleCommand(169, -4.0f);
    rig.plug.handleCommand(169, 1e9f);
    rig.plug.setParameter(kParamMidiLearn, 1.0f);
    rig.plug.handleCommand(204, 0.0f);
    rig.note(36, 127);
    rig.message(0xB0, 4, 100);
    rig.message(0xA0, 36, 100);
    rig.plug.handleCommand(206, 0.0f);
    for (int32_t id : {kParamVolume1, kParamPan1 + 3, kParamOutputPair1 + 2, kParamGlobalVolume})
        rig.plug.setParameter(id, nan);
    rig.plug.setParameter(kParamOutputPair1 + 4, 1e9f);
    rig.plug.setParameter(kParamOutputPair1 + 5, -3.0f);

    rig.render(0);
    rig.plug.setMaxBlockSize(64);
    rig.renderLong(20000, 5000);  // blocks far longer than announced
    rig.plug.processReplacing(nullptr, nullptr, 256);
    rig.plug.processReplacing(nullptr, rig.pointers.data(), -5);
    rig.plug.setSampleRate(0.5);
    rig.plug.setSampleRate(-44100.0);
    rig.plug.setSampleRate(nan);
    rig.plug.setSampleRate(1e12);
    rig.plug.setSampleRate(std::numeric_limits<double>::infinity());
    rig.render(64);
    rig.plug.resume();
    rig.note(38, 127);
    rig.render(64);
    // Every rendered sample must stay finite, and the final snare must still sound at frame 63.
    for (const std::vector<float>& channel : rig.out) {
        for (float sample : channel)
            ASSERT_TRUE(std::isfinite(sample));
    }
    EXPECT_NE(rig.out[0][63], 0.0f);
    // None of the bad rates or the later resume triggered a reload, and the kit keeps all 17
    // pieces.
    EXPECT_EQ(rig.plug.kitLoadCount(), 1);
    EXPECT_EQ(rig.plug.kitPieceCount(), 17);
}

}  // namespace
}  // namespace bf
