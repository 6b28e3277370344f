// The drum voice and the instrument player, driven with sounds made here.
#include "engine/InstrumentPlayer.h"
#include "engine/VoiceDrum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace bf {
namespace {

constexpr float kRate = 1000.0f;  // 1 frame = 1 ms keeps fade lengths readable

// A sound whose left channel counts 1, 2, 3, ... and whose right channel is its negative.
struct Sound
{
    explicit Sound(int32_t frames, int32_t channels = 2) : left(frames), right(frames)
    {
        for (int32_t i = 0; i < frames; ++i) {
            left[i] = static_cast<float>(i + 1);
            right[i] = -static_cast<float>(i + 1);
        }
        pointers[0] = left.data();
        pointers[1] = right.data();
        this->channels = channels;
    }
    NoteEvent event(int32_t offset, float velocity = 1.0f, float soundGain = 1.0f) const
    {
        NoteEvent e;
        e.soundData = pointers.data();
        e.soundChannels = channels;
        e.soundLength = static_cast<int32_t>(left.size());
        e.sampleOffset = offset;
        e.velocity = velocity;
        e.soundGain = soundGain;
        return e;
    }
    std::vector<float> left, right;
    std::array<const float*, 2> pointers{};
    int32_t channels = 2;
};

// Stereo output buffers of a fixed length.
struct Out
{
    explicit Out(int32_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
    float* const* pointers()
    {
        ptrs[0] = left.data();
        ptrs[1] = right.data();
        return ptrs.data();
    }
    std::vector<float> left, right;
    std::array<float*, 2> ptrs{};
};

NoteEvent chokeRequest(int32_t offset, float fadeTime)
{
    NoteEvent r;
    r.sampleOffset = offset;
    r.fadeTime = fadeTime;
    return r;
}

TEST(Voice, StartsExactlyAtItsOffsetAndScalesByVelocityAndSoundGain)
{
    const Sound sound(10);
    CVoiceDrum voice(kRate);
    voice.noteOn(sound.event(5, 0.5f, 0.8f));
    Out out(8);
    voice.render(out.pointers(), 8, 2, 1.0f);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(out.left[i], 0.0f) << i;
    EXPECT_FLOAT_EQ(out.left[5], 1.0f * 0.4f);
    EXPECT_FLOAT_EQ(out.right[7], -3.0f * 0.4f);

    Out next(8);  // continues where the block ended, and ends with the sound
    voice.render(next.pointers(), 8, 2, 1.0f);
    EXPECT_FLOAT_EQ(next.left[0], 4.0f * 0.4f);
    EXPECT_FLOAT_EQ(next.left[6], 10.0f * 0.4f);
    EXPECT_EQ(next.left[7], 0.0f);
    EXPECT_FALSE(voice.isPlaying());
}

TEST(Voice, AnOffsetBeyondTheBlockWaitsForLaterBlocks)
{
    const Sound sound(4);
    CVoiceDrum voice(kRate);
    voice.noteOn(sound.event(10));
    Out first(8), second(8);
    voice.render(first.pointers(), 8, 2, 1.0f);
    voice.render(second.pointers(), 8, 2, 1.0f);
    EXPECT_EQ(first.left, std::vector<float>(8, 0.0f));
    EXPECT_EQ(second.left, (std::vector<float>{0, 0, 1, 2, 3, 4, 0, 0}));
}

TEST(Voice, MonoSoundsPlayOnBothChannelsAndEmptySoundsStaySilent)
{
    const Sound sound(3, 1);
    CVoiceDrum voice(kRate);
    voice.noteOn(sound.event(0));
    Out out(4);
    voice.render(out.pointers(), 4, 2, 1.0f);
    EXPECT_EQ(out.right, out.left);

    NoteEvent silent = sound.event(0);
    silent.soundChannels = 0;
    voice.noteOn(silent);
    EXPECT_FALSE(voice.isPlaying());
    silent = sound.event(0);
    silent.soundData = nullptr;
    voice.noteOn(silent);
    EXPECT_FALSE(voice.isPlaying());
}

TEST(Voice, ReleaseFadesLinearlyFromItsOffset)
{
    const Sound sound(100);
    CVoiceDrum voice(kRate);
    voice.noteOn(sound.event(0));
    voice.release(chokeRequest(4, 0.010f));  // 10 frames, step 0.1
    voice.release(chokeRequest(0, 0.001f));  // already fading: ignored
    Out out(20);
    voice.render(out.pointers(), 20, 2, 1.0f);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(out.left[i], static_cast<float>(i + 1));
    for (int32_t i = 4; i < 14; ++i) {
        const float fade = 1.0f - 0.1f * static_cast<float>(i - 4);
        EXPECT_NEAR(out.left[i], static_cast<float>(i + 1) * fade, 1e-4f) << i;
    }
    for (int32_t i = 14; i < 20; ++i)
        EXPECT_EQ(out.left[i], 0.0f) << i;
    EXPECT_FALSE(voice.isPlaying());
}

TEST(Voice, ReleaseOfAVoiceStartedInTheSameBlockCountsFromItsStart)
{
    const Sound sound(100);
    CVoiceDrum voice(kRate);
    voice.noteOn(sound.event(6));
    voice.release(chokeRequest(8, 0.004f));  // fade begins 2 frames after the start
    Out out(16);
    voice.render(out.pointers(), 16, 2, 1.0f);
    EXPECT_FLOAT_EQ(out.left[6], 1.0f);
    EXPECT_FLOAT_EQ(out.left[7], 2.0f);
    EXPECT_FLOAT_EQ(out.left[8], 3.0f * 1.0f);
    EXPECT_FLOAT_EQ(out.left[9], 4.0f * 0.75f);
    EXPECT_FLOAT_EQ(out.left[11], 6.0f * 0.25f);
    EXPECT_EQ(out.left[12], 0.0f);
}

TEST(Voice, ScaleZeroAdvancesWithoutSound)
{
    const Sound sound(6);
    CVoiceDrum voice(kRate);
    voice.noteOn(sound.event(0));
    Out out(4);
    voice.render(out.pointers(), 4, 2, 0.0f);
    EXPECT_EQ(out.left, std::vector<float>(4, 0.0f));
    voice.render(out.pointers(), 4, 2, 1.0f);
    EXPECT_FLOAT_EQ(out.left[0], 5.0f);
    EXPECT_FALSE(voice.isPlaying());
}

// A long constant sound, so the player's output shows gains and fades directly.
struct Flat
{
    explicit Flat(int32_t frames, float level = 1.0f) : data(frames, level)
    {
        pointers[0] = data.data();
        pointers[1] = data.data();
    }
    NoteEvent event(int32_t offset, int32_t layerKind = 0, float mixFirst = 1.0f) const
    {
        NoteEvent e;
        e.soundData = pointers.data();
        e.soundChannels = 2;
        e.soundLength = static_cast<int32_t>(data.size());
        e.sampleOffset = offset;
        e.velocity = 1.0f;
        e.layerKind = layerKind;
        e.mixFirst = mixFirst;
        e.mixSecond = 1.0f - mixFirst;
        return e;
    }
    std::vector<float> data;
    std::array<const float*, 2> pointers{};
};

// Sixteen output channels, as the core hands them to the synth.
struct Outputs16
{
    explicit Outputs16(int32_t frames) : storage(16, std::vector<float>(frames, 0.0f))
    {
        for (int32_t c = 0; c < 16; ++c)
            ptrs[c] = storage[c].data();
    }
    std::vector<std::vector<float>> storage;
    std::array<float*, 16> ptrs{};
};

TEST(Player, RetriggerOfANonPolyPieceFadesTheOldVoiceFromTheNewOffset)
{
    const Flat sound(1000);
    InstrumentPlayer player(kRate, 0.010f);
    player.start(sound.event(0));
    Outputs16 first(32);
    player.render(first.ptrs.data(), 32, 16);

    // New hit at offset 5: the synth chokes the player, then starts the new voice.
    player.choke(5, false);
    player.start(sound.event(5));
    Outputs16 out(32);
    player.render(out.ptrs.data(), 32, 16);
    const std::vector<float>& left = out.storage[0];
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(left[i], 1.0f) << i;  // old voice alone
    for (int32_t i = 5; i < 15; ++i) {
        const float oldVoice = 1.0f - 0.1f * static_cast<float>(i - 5);
        EXPECT_NEAR(left[i], 1.0f + oldVoice, 1e-5f) << i;
    }
    for (int32_t i = 15; i < 32; ++i)
        EXPECT_FLOAT_EQ(left[i], 1.0f) << i;  // new voice alone
    EXPECT_EQ(player.busyVoices(), 1);
}

TEST(Player, PieceWithoutFadeTimeUsesFiftyMilliseconds)
{
    InstrumentPlayer player(kRate, -1.0f);
    EXPECT_FLOAT_EQ(player.chokeFadeTime(), 0.05f);
}

TEST(Player, TheTwentyFirstHitStealsTheOldestVoice)
{
    // Voice i plays a sound of level i + 1, started one block after the other.
    std::vector<Flat> sounds;
    for (int32_t i = 0; i < 21; ++i)
        sounds.emplace_back(10000, static_cast<float>(i + 1));
    InstrumentPlayer player(kRate, 0.01f);
    float sum = 0.0f;
    for (int32_t i = 0; i < 20; ++i) {
        player.start(sounds[i].event(0));
        Outputs16 out(4);
        player.render(out.ptrs.data(), 4, 16);
        sum += static_cast<float>(i + 1);
        EXPECT_FLOAT_EQ(out.storage[0][3], sum);
    }
    EXPECT_EQ(player.busyVoices(), 20);
    player.start(sounds[20].event(1));
    Outputs16 out(4);
    player.render(out.ptrs.data(), 4, 16);
    // The first hit (level 1) gives way from the new offset on, with a fade of one frame at this
    // rate; the new one (21) sounds.
    EXPECT_FLOAT_EQ(out.storage[0][0], sum);
    EXPECT_FLOAT_EQ(out.storage[0][1], sum + 21.0f);
    EXPECT_FLOAT_EQ(out.storage[0][2], sum - 1.0f + 21.0f);
    EXPECT_EQ(player.busyVoices(), 20);
    EXPECT_FLOAT_EQ(player.voice(0).event().soundData[0][0], 21.0f);
}

// Renders `frames` frames of the player in blocks of `block` and returns the left output.
std::vector<float> renderPlayer(InstrumentPlayer& player, int32_t frames, int32_t block)
{
    std::vector<float> joined;
    for (int32_t done = 0; done < frames; done += block) {
        const int32_t n = std::min(block, frames - done);
        Outputs16 out(n);
        player.render(out.ptrs.data(), n, 16);
        joined.insert(joined.end(), out.storage[0].begin(), out.storage[0].end());
    }
    return joined;
}

TEST(Player, AHandedOverVoiceBeyondTheTwentiethSlotPlaysOnWhenAllElseIsSilent)
{
    // At 48 kHz a stolen voice fades out over 72 frames.
    InstrumentPlayer player(48000.0f, 0.01f);
    const Flat first(200);
    const Flat second(300);
    const Flat click(1);
    for (int32_t i = 0; i < InstrumentPlayer::kVoiceCount; ++i)
        player.start(first.event(0));
    renderPlayer(player, 10, 10);
    // Frame 10: twenty hits hand the first sounds over to outgoing slots 0-19 (silent from
    // frame 82 on).
    for (int32_t i = 0; i < InstrumentPlayer::kVoiceCount; ++i)
        player.start(second.event(0));
    renderPlayer(player, 5, 5);
    // Frame 15: twenty clicks hand the second sounds over to slots 20-39, fading out until
    // frame 87, while the clicks end at once.
    for (int32_t i = 0; i < InstrumentPlayer::kVoiceCount; ++i)
        player.start(click.event(0));
    renderPlayer(player, 70, 70);
    // Frame 85: only slots 20-39 still sound.
    const std::vector<float> tail = renderPlayer(player, 10, 10);
    EXPECT_GT(tail[0], 0.1f);
    EXPECT_LT(tail[0], 1.0f);
    EXPECT_FLOAT_EQ(tail[9], 0.0f);
}

TEST(Player, AStolenVoiceSoundsUpToTheNewOffsetAndThenFadesOutWithoutAClick)
{
    constexpr int32_t kRate44 = 44100;
    constexpr float kLevel = 0.05f;  // each busy voice; the new hit is silent
    struct Case
    {
        int32_t block;
        int32_t offset;
    };
    // 832 in a block of 1024 lands in its second 512-frame piece; so does 1000, whose fade
    // runs on into the next block.
    const Case cases[] = {{32, 0}, {32, 31}, {256, 17}, {1024, 832}, {1024, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "block " << c.block << " offset " << c.offset);
        const Flat busy(kRate44, kLevel);
        const Flat silent(kRate44, 0.0f);
        InstrumentPlayer player(static_cast<float>(kRate44), 0.01f);
        for (int32_t i = 0; i < InstrumentPlayer::kVoiceCount; ++i) {
            player.start(busy.event(0));
            renderPlayer(player, c.block, c.block);
        }
        player.start(silent.event(c.offset));
        const std::vector<float> level = renderPlayer(player, 2 * c.block + 256, c.block);

        const float full = kLevel * 20.0f;
        for (int32_t i = 0; i < c.offset; ++i)
            ASSERT_NEAR(level[i], full, 1e-5f) << i;  // the stolen voice is still there
        float largestStep = 0.0f;
        for (size_t i = 1; i < level.size(); ++i)
            largestStep = std::max(largestStep, std::fabs(level[i] - level[i - 1]));
        // A fade of at least 1 ms (44 frames) moves the level by at most kLevel / 44 a frame;
        // a cut would jump by kLevel.
        EXPECT_LE(largestStep, kLevel / 44.0f + 1e-6f);
        int32_t faded = c.offset;
        while (faded < static_cast<int32_t>(level.size()) && level[faded] > full - kLevel + 1e-5f)
            ++faded;
        EXPECT_GE(faded - c.offset, 44);  // 1 to 2 ms
        EXPECT_LE(faded - c.offset, 89);
        EXPECT_NEAR(level.back(), full - kLevel, 1e-5f);
    }
}

TEST(Player, AVoiceThatEndsEarlierInTheBlockMakesRoomForALaterHit)
{
    // Nineteen long voices, then one whose sound ends 100 frames into the next block. A hit at
    // frame 600 of that block takes its place: the oldest long voice keeps sounding.
    const Flat longSound(100000, 0.05f);
    const Flat shortSound(104, 0.5f);
    const Flat hit(1000, 0.25f);
    InstrumentPlayer player(kRate, 0.01f);
    for (int32_t i = 0; i < 19; ++i) {
        player.start(longSound.event(0));
        renderPlayer(player, 4, 4);
    }
    player.start(shortSound.event(0));
    renderPlayer(player, 4, 4);
    player.start(hit.event(600));
    const std::vector<float> left = renderPlayer(player, 1024, 1024);
    const float longVoices = 19.0f * 0.05f;
    EXPECT_NEAR(left[99], longVoices + 0.5f, 1e-5f);
    EXPECT_NEAR(left[100], longVoices, 1e-5f);
    EXPECT_NEAR(left[599], longVoices, 1e-5f);
    EXPECT_NEAR(left[1023], longVoices + 0.25f, 1e-5f);
    EXPECT_EQ(player.busyVoices(), 20);
}

TEST(Player, BlendOfFirstAndSecondVersion)
{
    struct Case
    {
        bool blendOn;
        float blend;
        float expectFirst;
        float expectSecond;
    };
    // mixFirst x = 0.4 (the sound's blend depth), mixSecond = 0.6.
    const Case cases[] = {
        {true, 1.0f, 0.6f, 0.4f},
        {true, 0.0f, 1.0f, 0.0f},
        {true, 0.5f, 0.8f, 0.2f},
        {false, 1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "on " << c.blendOn << " blend " << c.blend);
        for (int32_t kind : {1, 2}) {
            const Flat sound(100);
            InstrumentPlayer player(kRate, 0.01f);
            player.applySetting(6, c.blend);
            player.applySetting(7, c.blendOn ? 1.0f : 0.0f);
            player.start(sound.event(0, kind, 0.4f));
            Outputs16 out(8);
            player.render(out.ptrs.data(), 8, 16);
            EXPECT_NEAR(out.storage[0][0], kind == 1 ? c.expectFirst : c.expectSecond, 1e-6f)
                << "layer kind " << kind;
        }
    }
}

TEST(Player, PanVolumeGainAndOutputPairs)
{
    struct Case
    {
        float pan;
        float volume;
        float gain;
        float pairValue;
        bool swap;
        int32_t expectPair;  // first output channel
        float expectLeft;
        float expectRight;
    };
    const Case cases[] = {
        {0.5f, 1.0f, 1.0f, 0.0f, false, 0, 1.0f, 1.0f},
        {0.25f, 0.8f, 1.5f, 0.0f, false, 0, 1.2f, 0.6f},  // right at half
        {0.75f, 1.0f, 1.0f, 1.0f, false, 2, 0.5f, 1.0f},  // left at half, output 2
        {0.0f, 1.0f, 1.0f, 7.0f, false, 14, 1.0f, 0.0f},  // pair 7: channels 14, 15
        {1.0f, 1.0f, 1.0f, 7.9f, false, 14, 0.0f, 1.0f},  // the integer part counts
        {0.5f, 1.0f, 1.0f, 8.0f, false, 0, 1.0f, 1.0f},   // 8 or more: channels 0, 1
        {0.5f, 1.0f, 1.0f, -1.0f, false, 0, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << c.pan << " pair " << c.pairValue);
        // Left channel of the sound 1, right channel 2: swap shows which goes where.
        std::vector<float> left(50, 1.0f), right(50, 2.0f);
        const std::array<const float*, 2> pointers{left.data(), right.data()};
        NoteEvent e;
        e.soundData = pointers.data();
        e.soundChannels = 2;
        e.soundLength = 50;
        e.velocity = 1.0f;
        InstrumentPlayer player(kRate, 0.01f);
        player.applySetting(1, c.pan);
        player.applySetting(0, c.volume);
        player.applySetting(4, c.gain);
        player.applySetting(3, c.pairValue);
        player.start(e);
        Outputs16 out(4);
        player.render(out.ptrs.data(), 4, 16);
        for (int32_t ch = 0; ch < 16; ++ch) {
            float expected = 0.0f;
            if (ch == c.expectPair)
                expected = 1.0f * c.expectLeft;
            else if (ch == c.expectPair + 1)
                expected = 2.0f * c.expectRight;
            EXPECT_NEAR(out.storage[ch][0], expected, 1e-6f) << "channel " << ch;
        }
    }
}

TEST(Player, SwapOffAndMissingBuffers)
{
    std::vector<float> left(50, 1.0f), right(50, 2.0f);
    const std::array<const float*, 2> pointers{left.data(), right.data()};
    NoteEvent e;
    e.soundData = pointers.data();
    e.soundChannels = 2;
    e.soundLength = 50;
    e.velocity = 1.0f;

    InstrumentPlayer swapped(kRate, 0.01f);
    swapped.applySetting(5, 1.0f);
    swapped.start(e);
    Outputs16 out(4);
    swapped.render(out.ptrs.data(), 4, 16);
    EXPECT_FLOAT_EQ(out.storage[0][0], 2.0f);
    EXPECT_FLOAT_EQ(out.storage[1][0], 1.0f);

    InstrumentPlayer off(kRate, 0.01f);
    off.applySetting(2, 0.0f);
    off.start(e);
    Outputs16 silent(4);
    off.render(silent.ptrs.data(), 4, 16);
    EXPECT_EQ(silent.storage[0][0], 0.0f);

    // A missing right buffer, fewer channels than the pair needs, or no outputs at all: nothing
    // is written, and the voices still advance.
    InstrumentPlayer player(kRate, 0.01f);
    player.applySetting(3, 3.0f);
    player.start(e);
    Outputs16 holes(4);
    holes.ptrs[7] = nullptr;
    player.render(holes.ptrs.data(), 4, 16);
    player.render(holes.ptrs.data(), 4, 6);
    player.render(nullptr, 4, 16);
    for (const auto& channel : holes.storage)
        EXPECT_EQ(channel[0], 0.0f);
    EXPECT_FLOAT_EQ(player.voice(0).event().soundData[0][0], 1.0f);
}

TEST(Player, HandChokeFallsFastThenFadesOverTwentyOneSeconds)
{
    constexpr int32_t kRate44 = 44100;
    const Flat sound(kRate44 * 3);
    InstrumentPlayer player(static_cast<float>(kRate44), 0.01f);
    player.start(sound.event(0));
    player.choke(0, true);
    std::vector<float> level;
    Outputs16 out(441);
    for (int32_t block = 0; block < 200; ++block) {  // 2 s in 10 ms blocks
        for (auto& channel : out.storage)
            std::fill(channel.begin(), channel.end(), 0.0f);
        player.render(out.ptrs.data(), 441, 16);
        level.insert(level.end(), out.storage[0].begin(), out.storage[0].end());
    }
    // First stage: 1 / (0.2 s) per second down to the threshold 0.039355 at about 0.19 s.
    const auto at = [&](double seconds) { return level[static_cast<size_t>(seconds * kRate44)]; };
    EXPECT_NEAR(at(0.1), 0.5f, 1e-3f);
    EXPECT_GT(at(0.190), 0.039355f);
    EXPECT_LT(at(0.1925), 0.039355f);
    // Second stage: 1 / 21 per second.
    const float slope = (at(0.5) - at(0.7)) / 0.2f;
    EXPECT_NEAR(slope, 1.0f / 21.0f, 1e-4f);
    EXPECT_NEAR(at(0.3), 0.0393f - (0.3f - 0.1923f) / 21.0f, 2e-4f);
    // Down to silence after about 0.19 + 0.039 x 21 = 1.02 s; the voice is then free.
    EXPECT_GT(at(1.0), 0.0f);
    EXPECT_EQ(at(1.1), 0.0f);
    EXPECT_EQ(player.busyVoices(), 0);
}

TEST(Player, LongBlocksRenderInPieces)
{
    const Sound sound(3000);
    InstrumentPlayer player(kRate, 0.01f);
    NoteEvent e = sound.event(1500);
    player.start(e);
    Outputs16 out(4000);
    player.render(out.ptrs.data(), 4000, 16);
    EXPECT_EQ(out.storage[0][1499], 0.0f);
    EXPECT_FLOAT_EQ(out.storage[0][1500], 1.0f);
    EXPECT_FLOAT_EQ(out.storage[0][3999], 2500.0f);
    EXPECT_FLOAT_EQ(out.storage[1][3999], -2500.0f);
}

}  // namespace
}  // namespace bf
