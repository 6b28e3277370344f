// The synth through the core, with small kits written by the tests: what a hit sounds like at
// the outputs.
#include "KitRig.h"
#include "engine/ValueEncoding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace bf {
namespace {

using test::KitRig;
using test::Sent;
using test::TestPiece;
using test::TestSound;

constexpr float kTolerance = 1e-5f;

// The user's note mapping addresses pieces by their place in the kit: piece k plays on the
// note of "Map1_k". These kits keep the factory notes in that order.
constexpr int32_t kPiece1 = 36;
constexpr int32_t kPiece2 = 38;

TestPiece piece(int32_t midi, int32_t mixer, float level = 0.5f)
{
    TestPiece p;
    p.midi = midi;
    p.mixer = mixer;
    p.layers = {{TestSound{44100, level}}};
    return p;
}

TEST(SynthKit, LoadsPiecesChannelGroupsAndNames)
{
    KitRig rig;
    rig.load(test::factoryLikePieces());
    const CSynth& synth = rig.plug.synth();
    EXPECT_EQ(synth.pieceCount(), 17);
    EXPECT_EQ(synth.kitVersion(), 210);
    EXPECT_EQ(synth.channelMemberCount(4), 2);  // channel 5: pieces 5 and 6
    EXPECT_EQ(synth.channelMemberCount(12), 2);
    EXPECT_EQ(synth.mixerChannelOf(6), 3);  // piece 7 on channel 4
    const char* name = nullptr;
    int32_t note = -1;
    ASSERT_TRUE(rig.plug.kitPiece(1, name, note));
    EXPECT_STREQ(name, "Piece2");
    EXPECT_EQ(note, 38);
    EXPECT_FALSE(rig.plug.kitPiece(17, name, note));
    EXPECT_FALSE(rig.plug.kitMissingLatched());
    EXPECT_FALSE(rig.plug.kitOutdatedLatched());
}

// A fixed seed repeats the choice among a layer's alternatives, whether it was given before
// the kit existed or after; another seed chooses otherwise.
TEST(SynthKit, AFixedSeedRepeatsTheChoiceAmongAlternatives)
{
    TestPiece p = piece(kPiece1, 1);
    p.layers = {
        {TestSound{4, 0.125f}, TestSound{4, 0.25f}, TestSound{4, 0.375f}, TestSound{4, 0.5f}}};
    const auto picks = [&](uint32_t seed, bool beforeLoad) {
        KitRig rig;
        if (beforeLoad)
            rig.plug.seedRandom(seed);
        rig.load({p});
        if (!beforeLoad)
            rig.plug.seedRandom(seed);
        std::vector<float> levels;
        for (int i = 0; i < 24; ++i) {
            rig.note(kPiece1, 127);
            levels.push_back(rig.render(8)[0]);  // the four-frame sound, and silence
        }
        return levels;
    };
    const std::vector<float> first = picks(11, true);
    EXPECT_EQ(picks(11, false), first);
    EXPECT_NE(picks(12, true), first);
    EXPECT_GE(std::set<float>(first.begin(), first.end()).size(), 3u);
}

TEST(SynthKit, AnOutdatedKitStillPlaysAndIsReported)
{
    KitRig rig;
    rig.load({piece(kPiece1, 1)}, 44100.0, 200);
    EXPECT_TRUE(rig.plug.kitOutdatedLatched());
    rig.note(kPiece1, 127);
    EXPECT_NEAR(rig.render(16)[0], 0.5f, kTolerance);
}

TEST(SynthKit, AHitStartsExactlyAtItsOffsetAndIsReported)
{
    for (const int32_t offset : {0, 1, 37, 63}) {
        SCOPED_TRACE(offset);
        KitRig rig;
        rig.load({piece(kPiece1, 1), piece(kPiece2, 3, 0.25f)});
        rig.note(kPiece2, 127, offset);
        const std::vector<float>& left = rig.render(64);
        for (int32_t i = 0; i < offset; ++i)
            ASSERT_EQ(left[i], 0.0f) << i;
        for (int32_t i = offset; i < 64; ++i)
            ASSERT_NEAR(left[i], 0.25f, kTolerance) << i;
        EXPECT_NEAR(rig.out[1][offset], 0.25f, kTolerance);
        // Channel 3 (index 2), piece index 1.
        EXPECT_EQ(rig.plug.editorValues(171), std::vector<float>{2.0f / 128.0f});
        EXPECT_EQ(rig.plug.editorValues(172), std::vector<float>{1.0f / 128.0f});
    }
}

TEST(SynthKit, VelocityChoosesTheLayerAndScalesIt)
{
    TestPiece kick = piece(kPiece1, 1);
    kick.layerTops = {40, 90};
    kick.layers = {{TestSound{4410, 0.125f}}, {TestSound{4410, 0.25f}}, {TestSound{4410, 0.5f}}};
    struct Case
    {
        int32_t velocity;
        float layerLevel;  // 0: nothing plays
    };
    const Case cases[] = {{1, 0.125f}, {40, 0.125f}, {41, 0.25f}, {90, 0.25f},
                          {91, 0.5f},  {127, 0.5f},  {0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.velocity);
        KitRig rig;
        rig.load({kick});
        rig.note(kPiece1, c.velocity);
        const float expected = c.layerLevel * static_cast<float>(c.velocity) / 127.0f;
        EXPECT_NEAR(rig.render(32)[10], expected, kTolerance);
        EXPECT_EQ(rig.plug.editorValues(171).size(), c.layerLevel > 0.0f ? 1u : 0u);
    }
}

TEST(SynthKit, SoundGainScalesEveryHit)
{
    TestPiece p = piece(kPiece1, 1);
    p.layers = {{TestSound{4410, 0.5f, 1, -1.0f, -1.0f, 0.5f}}};
    KitRig rig;
    rig.load({p});
    rig.note(kPiece1, 127);
    EXPECT_NEAR(rig.render(32)[0], 0.25f, kTolerance);
}

TEST(SynthKit, RetriggerOfANonPolyPieceFadesTheOldHitFromTheNewOffset)
{
    TestPiece hat = piece(kPiece1, 4);
    hat.poly = false;
    hat.fadeMs = 10;  // 441 frames at 44.1 kHz
    KitRig rig;
    rig.load({hat});
    rig.note(kPiece1, 127);
    rig.render(256);
    rig.note(kPiece1, 127, 100);
    const std::vector<float> left = rig.renderLong(1024, 1024);
    for (int32_t i = 0; i < 100; ++i)
        ASSERT_NEAR(left[i], 0.5f, kTolerance) << i;
    for (int32_t i = 100; i < 541; ++i) {
        const float oldHit = 0.5f * (1.0f - static_cast<float>(i - 100) / 441.0f);
        ASSERT_NEAR(left[i], 0.5f + oldHit, 1e-4f) << i;
    }
    for (int32_t i = 541; i < 1024; ++i)
        ASSERT_NEAR(left[i], 0.5f, kTolerance) << i;
}

TEST(SynthKit, PolyPiecesRingOnAndMuteTargetsAreChoked)
{
    TestPiece open = piece(kPiece1, 5);
    open.fadeMs = 0;  // cut within a frame
    TestPiece closed = piece(kPiece2, 4, 0.25f);
    closed.mutes = "1";
    KitRig rig;
    rig.load({open, closed});
    rig.note(kPiece1, 127);
    rig.note(kPiece1, 127);  // Poly: both hits sound
    EXPECT_NEAR(rig.render(16)[15], 1.0f, kTolerance);
    rig.note(kPiece2, 127, 8);
    const std::vector<float>& left = rig.render(16);
    EXPECT_NEAR(left[7], 1.0f, kTolerance);
    EXPECT_NEAR(left[8], 1.0f + 0.25f, kTolerance);  // the fade's first frame is still full
    EXPECT_NEAR(left[9], 0.25f, kTolerance);
}

TEST(SynthKit, TheTwentyFirstOverlappingHitStealsTheOldest)
{
    KitRig rig;
    rig.load({piece(kPiece1, 9, 0.25f)});
    float sum = 0.0f;
    for (int32_t hit = 1; hit <= 20; ++hit) {
        rig.note(kPiece1, hit);
        rig.render(32);
        sum += 0.25f * static_cast<float>(hit) / 127.0f;
    }
    EXPECT_NEAR(rig.out[0][31], sum, 1e-4f);
    EXPECT_EQ(rig.plug.synth().player(0)->busyVoices(), 20);
    rig.note(kPiece1, 100, 10);
    // The oldest hit sounds on up to the new hit's offset and is gone a couple of ms later.
    const std::vector<float> left = rig.renderLong(256, 256);
    EXPECT_NEAR(left[9], sum, 1e-4f);
    const float expected = sum - 0.25f * 1.0f / 127.0f + 0.25f * 100.0f / 127.0f;
    EXPECT_NEAR(left[10 + 100], expected, 1e-4f);
    EXPECT_EQ(rig.plug.synth().player(0)->busyVoices(), 20);
}

// What a host sends within one stretch of time: note-ons, and poly pressure that chokes.
struct TimedEvent
{
    int32_t frame;  // from the start of the render
    int32_t note;
    int32_t velocity;  // 0: poly pressure 127 on the note instead of a hit
};

// Plays `events` (sorted by frame) through a fresh core in blocks of `block` frames and returns
// the left and right outputs of `frames` frames, joined.
std::array<std::vector<float>, 2> renderInBlocks(const std::vector<TestPiece>& kit,
                                                 const std::vector<TimedEvent>& events,
                                                 int32_t frames, int32_t block)
{
    KitRig rig;
    rig.load(kit);
    rig.plug.setParameter(kParamBlendOn1, 1.0f);
    rig.plug.setParameter(kParamBlend1, 0.5f);
    std::array<std::vector<float>, 2> joined;
    size_t next = 0;
    for (int32_t done = 0; done < frames; done += block) {
        const int32_t n = std::min(block, frames - done);
        for (; next < events.size() && events[next].frame < done + n; ++next) {
            const TimedEvent& e = events[next];
            if (e.velocity > 0)
                rig.note(e.note, e.velocity, e.frame - done);
            else
                rig.message(0xA0, static_cast<uint8_t>(e.note), 127, e.frame - done);
        }
        rig.render(n);
        for (int32_t c = 0; c < 2; ++c)
            joined[c].insert(joined[c].end(), rig.out[c].begin(), rig.out[c].end());
    }
    // The steals really happened: the first piece's voices are all taken at the end.
    EXPECT_EQ(rig.plug.synth().player(0)->busyVoices(), InstrumentPlayer::kVoiceCount);
    return joined;
}

TEST(SynthKit, TheRenderDoesNotDependOnTheBlockSize)
{
    // Piece 1: Poly, with a second version (two voices per hit), so overlapping hits steal.
    // Piece 2: not Poly, retriggered. Piece 3: a stereo cymbal, choked by pressure. Piece 4
    // mutes pieces 1 and 3, the first time while stolen voices of piece 1 are fading out.
    // Piece 5: short hits in quick succession, so that a new hit often finds a voice whose
    // sound has just ended inside the block. Falling ramps show when a voice plays the wrong
    // frame.
    TestPiece poly = piece(kPiece1, 1);
    poly.fadeMs = 10;
    poly.layers = {{TestSound{20000, 0.03f, 1, -1.0f, 0.01f, 1.0f, 0.4f, 0.005f}}};
    TestPiece hat = piece(kPiece2, 2);
    hat.poly = false;
    hat.fadeMs = 5;
    hat.layers = {{TestSound{8000, 0.2f, 1, -1.0f, -1.0f, 1.0f, 1.0f, 0.05f}}};
    TestPiece cymbal = piece(37, 3);
    cymbal.fadeMs = 20;
    cymbal.layers = {{TestSound{30000, 0.1f, 2, 0.07f, -1.0f, 1.0f, 1.0f, 0.02f}}};
    TestPiece muter = piece(42, 4);
    muter.mutes = "1+3";
    muter.layers = {{TestSound{3000, 0.15f, 1, -1.0f, -1.0f, 1.0f, 1.0f, 0.0f}}};
    TestPiece roll = piece(44, 5);
    roll.layers = {{TestSound{270, 0.04f, 1, -1.0f, -1.0f, 1.0f, 1.0f, 0.01f}}};
    const std::vector<TestPiece> kit = {poly, hat, cymbal, muter, roll};

    std::vector<TimedEvent> events;
    for (int32_t k = 0; k < 25; ++k)
        events.push_back({150 + 331 * k + (k % 3) * 7, kPiece1, 40 + 3 * k});
    for (const int32_t frame : {6000, 6000, 6001})  // stolen at the same and the next frame
        events.push_back({frame, kPiece1, 90});
    for (int32_t k = 0; k < 12; ++k)
        events.push_back({8000 + 150 * k, kPiece1, 60 + k});
    for (int32_t k = 0; k < 60; ++k)
        events.push_back({9000 + 14 * k + (k % 3) * 3, 44, 100});
    for (const int32_t frame : {500, 520, 700, 1023, 1024, 1025, 3000, 3100})
        events.push_back({frame, kPiece2, 100});
    for (const int32_t frame : {1000, 1600, 2600, 2601, 5000})
        events.push_back({frame, 37, 110});
    for (const int32_t frame : {2500, 5100, 5200})
        events.push_back({frame, 37, 0});  // hand chokes
    for (const int32_t frame : {3500, 7000})
        events.push_back({frame, 42, 80});
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.frame < b.frame; });

    constexpr int32_t kFrames = 12288;
    const auto reference = renderInBlocks(kit, events, kFrames, 1024);
    float peak = 0.0f;
    for (const float v : reference[0])
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.1f);
    for (const int32_t block : {32, 256, 100, 777}) {
        SCOPED_TRACE(block);
        const auto other = renderInBlocks(kit, events, kFrames, block);
        for (int32_t c = 0; c < 2; ++c) {
            for (int32_t i = 0; i < kFrames; ++i)
                ASSERT_NEAR(other[c][i], reference[c][i], 1e-6f)
                    << "channel " << c << " frame " << i;
        }
    }
}

TEST(SynthKit, BlendOfTheFirstAndSecondVersion)
{
    // First version 0.5, second 0.25, blend depth x = 0.4 (mixFirst 0.4, mixSecond 0.6).
    TestPiece snare = piece(kPiece2, 2);
    snare.layers = {{TestSound{4410, 0.5f, 1, -1.0f, 0.25f, 1.0f, 0.4f}}};
    struct Case
    {
        float blendOn;
        float blend;
        float expected;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 0.6f * 0.5f + 0.4f * 0.25f},
        {1.0f, 0.0f, 1.0f * 0.5f},
        {1.0f, 0.5f, 0.8f * 0.5f + 0.2f * 0.25f},
        {0.0f, 1.0f, 0.5f},  // blend off: first version only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "on " << c.blendOn << " blend " << c.blend);
        KitRig rig;
        rig.load({piece(kPiece1, 1), snare});
        rig.plug.setParameter(kParamBlend1 + 1, c.blend);
        rig.plug.setParameter(kParamBlendOn1 + 1, c.blendOn);
        rig.note(kPiece2, 127);
        EXPECT_NEAR(rig.render(16)[4], c.expected, kTolerance);
        EXPECT_EQ(rig.plug.synth().player(1)->busyVoices(), 2);
    }
}

TEST(SynthKit, MixerLevelsPanAndMasterOnTheStrip)
{
    struct Case
    {
        float volume;
        float master;
        float pan;
        float left;  // expected gain factors
        float right;
    };
    const float v09 = (0.9f - 0.725f) / 0.275f + 1.0f;
    const float m05 = (0.5f / 0.725f) * (0.5f / 0.725f);
    const Case cases[] = {
        {0.725f, 0.725f, 0.25f, 1.0f, 0.5f},    {0.725f, 0.725f, 0.75f, 0.5f, 1.0f},
        {0.9f, 0.725f, 0.25f, v09, 0.5f * v09}, {0.3625f, 0.5f, 0.5f, 0.5f * m05, 0.5f * m05},
        {0.0f, 0.725f, 0.5f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.master << " " << c.pan);
        KitRig rig;
        rig.load({piece(kPiece1, 1), piece(kPiece2, 2)});
        rig.plug.setParameter(kParamVolume1, c.volume);
        rig.plug.setParameter(kParamGlobalVolume, c.master);
        rig.plug.setParameter(kParamPan1, c.pan);
        rig.note(kPiece1, 127);
        rig.render(8);
        EXPECT_NEAR(rig.out[0][0], 0.5f * c.left, kTolerance);
        EXPECT_NEAR(rig.out[1][0], 0.5f * c.right, kTolerance);
    }
}

TEST(SynthKit, ChannelSwitchSwapAndOutputPairs)
{
    struct Case
    {
        int32_t id;
        float value;
        int32_t leftChannel;  // -1: silent
        int32_t rightChannel;
    };
    const Case cases[] = {
        {kParamOutputPair1, 7.0f / 128.0f, 14, 15},
        {kParamOutputPair1, 8.0f / 128.0f, 0, 1},
        {kParamOutputPair1, 1.0f, 0, 1},
        {kParamOutputPair1, 3.0f / 128.0f, 6, 7},
        {kParamOn1, 0.0f, -1, -1},
        {kParamInvert, 1.0f, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " = " << c.value);
        TestPiece stereo = piece(kPiece1, 1);
        stereo.layers = {{TestSound{4410, 0.5f, 2, 0.25f}}};
        KitRig rig;
        rig.load({stereo});
        rig.plug.setParameter(c.id, c.value);
        rig.note(kPiece1, 127);
        rig.render(8);
        for (int32_t ch = 0; ch < 16; ++ch) {
            float expected = 0.0f;
            if (ch == c.leftChannel)
                expected = 0.5f;
            else if (ch == c.rightChannel)
                expected = 0.25f;
            EXPECT_NEAR(rig.out[ch][0], expected, kTolerance) << "channel " << ch;
        }
    }
}

TEST(SynthKit, FewerOutputChannelsThanThePairNeedsAreLeftAlone)
{
    KitRig rig;
    rig.load({piece(kPiece1, 1)});
    rig.plug.setParameter(kParamOutputPair1, 3.0f / 128.0f);
    rig.plug.setOutputChannelCount(4);
    rig.note(kPiece1, 127);
    rig.render(8);
    for (int32_t ch = 0; ch < 4; ++ch)
        EXPECT_EQ(rig.out[ch][0], 0.0f) << ch;
    EXPECT_EQ(rig.out[6][0], 7.0f);  // beyond the channels in use: untouched
}

TEST(SynthKit, SecondLoadAtANewRateReplacesTheVoices)
{
    KitRig rig;
    rig.load({piece(kPiece1, 1)});
    rig.note(kPiece1, 127);
    rig.render(8);
    rig.plug.setSampleRate(48000.0);
    EXPECT_EQ(rig.plug.kitLoadCount(), 2);
    EXPECT_EQ(rig.plug.synth().player(0)->busyVoices(), 0);
    // The program is applied to the new players: the unity faders still hold.
    rig.note(kPiece1, 127);
    EXPECT_NEAR(rig.render(8)[4], 0.5f, 1e-4f);
}

TEST(SynthKit, FirstLoadTakesTheKitsOwnMappingAndResetReturnsToIt)
{
    std::vector<TestPiece> pieces = {piece(30, 1), piece(31, 2)};
    pieces[1].extra = "Midi1=\"70\"";
    KitRig rig;
    // A cleared mapping before the first load gives way to the kit's notes.
    for (int32_t id = kParamMap1First; id <= kParamMappingLast; ++id)
        rig.plug.setParameter(id, 0.0f);
    rig.load(pieces);
    EXPECT_EQ(valueToNote(rig.plug.getParameter(kParamMap1First)), 30);
    EXPECT_EQ(valueToNote(rig.plug.getParameter(kParamMap1First + 1)), 31);
    EXPECT_EQ(rig.plug.getParameter(kParamMap1First + 2), 0.0f);
    EXPECT_EQ(rig.plug.noteMap()[30], 30);

    rig.plug.setParameter(kParamMap1First, noteToValue(60));
    rig.plug.setProgram(0);
    rig.note(60, 127);
    rig.note(30, 127);  // no longer mapped
    EXPECT_NEAR(rig.render(8)[0], 0.5f, kTolerance);
    EXPECT_EQ(rig.plug.noteMap()[30], 60);

    rig.plug.handleCommand(207, 0.0f);
    EXPECT_EQ(valueToNote(rig.plug.getParameter(kParamMap1First)), 30);
    EXPECT_EQ(rig.plug.noteMap()[30], 30);
}

TEST(SynthKit, AuditionsPlayThroughTheNoteMap)
{
    KitRig rig;
    rig.load({piece(kPiece1, 1), piece(kPiece2, 2, 0.25f)});
    rig.plug.setParameter(kParamMap1First + 1, noteToValue(50));  // snare now on 50
    rig.plug.setProgram(0);
    rig.plug.setParameter(kParamMidiOn, 1.0f);
    rig.plug.log.clear();

    rig.plug.handleCommand(168, 38.0f / 128.0f);  // the snare's kit note, played as 50
    EXPECT_NEAR(rig.render(8)[0], 0.25f, kTolerance);
    const auto midi = rig.plug.ofKind(Sent::MidiOut);
    ASSERT_EQ(midi.size(), 1u);
    EXPECT_EQ(midi[0].index, 50);

    rig.plug.handleCommand(169, 1.0f / 128.0f);  // mixer channel 2: the snare again
    EXPECT_NEAR(rig.render(8)[0], 0.5f, kTolerance);
    EXPECT_EQ(rig.plug.editorValues(170), std::vector<float>{38.0f / 128.0f});

    rig.plug.log.clear();
    rig.plug.handleCommand(168, -38.0f / 128.0f);  // velocity 0: nothing sounds
    rig.plug.handleCommand(168, 0.0f);
    rig.plug.handleCommand(169, 5.0f / 128.0f);  // a channel without pieces
    EXPECT_TRUE(rig.plug.editorValues(171).empty());
    EXPECT_TRUE(rig.plug.editorValues(170).empty());
}

}  // namespace
}  // namespace bf
