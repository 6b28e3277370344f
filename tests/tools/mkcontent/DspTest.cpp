// The signal processing of the content builder: compressor, dither, resampling and shaping.
#include "kitimport/Compressor.h"
#include "kitimport/Dither.h"
#include "kitimport/Resample.h"
#include "kitimport/Shaping.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace bf::kitimport {
namespace {

AudioBuffer sine(double hz, double seconds, int rate, double amplitude, int channels = 1)
{
    AudioBuffer audio;
    audio.rate = rate;
    const size_t frames = static_cast<size_t>(std::lround(seconds * rate));
    audio.channels.assign(static_cast<size_t>(channels), std::vector<float>(frames));
    for (auto& channel : audio.channels) {
        for (size_t i = 0; i < frames; ++i) {
            channel[i] =
                static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate));
        }
    }
    return audio;
}

double peakDb(const std::vector<float>& v, size_t from, size_t to)
{
    float peak = 0;
    for (size_t i = from; i < to; ++i) {
        peak = std::max(peak, std::fabs(v[i]));
    }
    return 20 * std::log10(peak);
}

TEST(Compressor, GainComputerFollowsThresholdRatioAndKnee)
{
    CompressorSettings s;
    s.thresholdDb = -20;
    s.ratio = 4;
    s.kneeDb = 6;
    struct Case
    {
        double level, gain;
    } cases[] = {
        {-40, 0.0},      // far below
        {-23, 0.0},      // knee starts 3 dB below the threshold
        {-20, -0.5625},  // middle of the knee: slope x 3^2 / 12
        {-17, -2.25},    // knee ends: full slope x 3 dB
        {0, -15.0},      // 20 dB over, ratio 4: output 5 dB over
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(compressorGainDb(c.level, s), c.gain, 1e-9) << c.level;
    }
}

TEST(Compressor, ReducesPeaksAboveTheThresholdAndLeavesQuietPartsAlone)
{
    // 0.2 s at -1 dBFS, then 0.5 s at -40 dBFS.
    AudioBuffer audio = sine(1000, 0.7, 44100, 0.01, 2);
    for (auto& channel : audio.channels) {
        for (size_t i = 0; i < 8820; ++i) {
            channel[i] *= 89.125f;  // 0.891 = -1 dBFS
        }
    }
    const AudioBuffer input = audio;
    CompressorSettings s;
    s.thresholdDb = -20;
    s.ratio = 4;
    s.kneeDb = 0;
    s.attackMs = 1;
    s.releaseMs = 50;
    compress(audio, s);
    // Loud part, once the envelope has settled: 19 dB over the threshold come out as 4.75.
    EXPECT_NEAR(peakDb(audio.channels[0], 2205, 8820), -20 + 19.0 / 4, 1.0);
    // Quiet part, once the release is over: untouched.
    EXPECT_NEAR(peakDb(audio.channels[0], 22050, 30870), peakDb(input.channels[0], 22050, 30870),
                0.05);
    // Stereo-linked: both channels get the same gain.
    EXPECT_EQ(audio.channels[0], audio.channels[1]);

    AudioBuffer lifted = input;
    s.makeupDb = 6;
    compress(lifted, s);
    EXPECT_NEAR(peakDb(lifted.channels[0], 22050, 30870),
                peakDb(input.channels[0], 22050, 30870) + 6, 0.05);
}

TEST(Dither, IsReproducibleUnbiasedAndBounded)
{
    AudioBuffer audio;
    audio.rate = 44100;
    // A value between two steps (100.3 LSB) and its negative on the second channel.
    audio.channels = {std::vector<float>(100000, 100.3f / 32768),
                      std::vector<float>(100000, -100.3f / 32768)};
    const auto a = ditherTo16(audio, 1.0, 7);
    EXPECT_EQ(a, ditherTo16(audio, 1.0, 7));
    EXPECT_NE(a, ditherTo16(audio, 1.0, 8));
    ASSERT_EQ(a.size(), 200000u);  // planar: channel 1, then channel 2
    double sum1 = 0, sum2 = 0;
    for (size_t i = 0; i < 100000; ++i) {
        sum1 += a[i];
        sum2 += a[100000 + i];
        EXPECT_LE(std::fabs(a[i] - 100.3), 1.5);
    }
    EXPECT_NEAR(sum1 / 100000, 100.3, 0.02);
    EXPECT_NEAR(sum2 / 100000, -100.3, 0.02);
    // Scale applies before quantising; out-of-range values clip.
    AudioBuffer loud;
    loud.rate = 44100;
    loud.channels = {{0.6f, -0.6f, 1.5f, -1.5f}};
    const auto b = ditherTo16(loud, 2.0, 1);
    EXPECT_EQ(b[0], 32767);
    EXPECT_EQ(b[1], -32768);
    EXPECT_EQ(b[2], 32767);
    EXPECT_EQ(b[3], -32768);
}

// Counts rising zero crossings to measure a sine's frequency.
double frequencyOf(const std::vector<float>& v, int rate)
{
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = 1; i < v.size(); ++i) {
        if (v[i - 1] < 0 && v[i] >= 0) {
            first = crossings == 0 ? i : first;
            last = i;
            ++crossings;
        }
    }
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

TEST(Resample, ConvertsRateAndTransposes)
{
    struct Case
    {
        int inRate;
        double semitones;
        double seconds;  // expected length
        double hz;       // expected frequency
    } cases[] = {
        {48000, 0, 1.0, 1000},
        {44100, 12, 0.5, 2000},
        {22050, -12, 2.0, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inRate);
        AudioBuffer audio = sine(1000, 1.0, c.inRate, 0.5, 2);
        std::string error;
        ASSERT_TRUE(resample(audio, 44100, c.semitones, error)) << error;
        EXPECT_EQ(audio.rate, 44100);
        ASSERT_EQ(audio.channelCount(), 2);
        EXPECT_NEAR(static_cast<double>(audio.frames()), c.seconds * 44100, 2);
        EXPECT_NEAR(frequencyOf(audio.channels[1], 44100), c.hz, c.hz * 0.002);
        // High quality: the level stays where it was away from the ends.
        const size_t n = audio.frames();
        EXPECT_NEAR(peakDb(audio.channels[0], n / 4, 3 * n / 4), 20 * std::log10(0.5), 0.05);
    }
    AudioBuffer same = sine(1000, 0.1, 44100, 0.5);
    const AudioBuffer before = same;
    std::string error;
    ASSERT_TRUE(resample(same, 44100, 0, error));
    EXPECT_EQ(same.channels, before.channels);
}

TEST(Shaping, FiltersPassTheirBandAndCutTheOther)
{
    struct Case
    {
        bool lowCut;
        double corner, hz, minDb, maxDb;
    } cases[] = {
        {true, 1000, 100, -45, -35},  // 12 dB/octave: a decade below loses 40 dB
        {true, 1000, 10000, -0.2, 0.2},
        {false, 1000, 10000, -48, -35},  // the bilinear transform adds a little
        {false, 1000, 100, -0.2, 0.2},
        {true, 1000, 1000, -3.3, -2.7},  // Butterworth: -3 dB at the corner
    };
    for (const Case& c : cases) {
        AudioBuffer audio = sine(c.hz, 1.0, 44100, 0.5);
        c.lowCut ? applyLowCut(audio, c.corner) : applyHighCut(audio, c.corner);
        const double db = peakDb(audio.channels[0], 22050, 44100) - 20 * std::log10(0.5);
        EXPECT_GE(db, c.minDb) << c.hz;
        EXPECT_LE(db, c.maxDb) << c.hz;
    }
}

TEST(Shaping, CutEndsTheSoundWithAFade)
{
    AudioBuffer audio = sine(440, 1.0, 44100, 0.5, 2);
    const AudioBuffer before = audio;
    cutWithFade(audio, 0.5, 0.2);
    ASSERT_EQ(audio.frames(), 22050u);
    for (size_t i = 0; i < 13230; ++i) {  // untouched before the fade
        ASSERT_EQ(audio.channels[1][i], before.channels[1][i]);
    }
    EXPECT_LT(peakDb(audio.channels[0], 17640, 22050),
              peakDb(before.channels[0], 17640, 22050) - 5);
    EXPECT_NEAR(audio.channels[0].back(), 0.0f, 1e-6f);
}

TEST(Shaping, TrimRemovesTheSilentTailOnly)
{
    // 0.2 s of tone, then 1 s of near-silence 80 dB down.
    AudioBuffer audio = sine(440, 1.2, 44100, 0.0001);
    for (size_t i = 0; i < 8820; ++i) {
        audio.channels[0][i] *= 10000;
    }
    const size_t removed = trimTail(audio, -60);
    EXPECT_EQ(removed + audio.frames(), 52920u);
    // The tone and one 10 ms window more stay.
    EXPECT_GE(audio.frames(), 8820u);
    EXPECT_LE(audio.frames(), 8820u + 2 * 441);
    EXPECT_NEAR(audio.channels[0].back(), 0.0f, 1e-6f);

    // A sound still loud at its end keeps its length and fades out.
    AudioBuffer ringing = sine(440, 1.0, 44100, 0.5);
    EXPECT_EQ(trimTail(ringing, -60), 0u);
    EXPECT_EQ(ringing.frames(), 44100u);
    EXPECT_NEAR(ringing.channels[0].back(), 0.0f, 1e-6f);
    EXPECT_NEAR(peakDb(ringing.channels[0], 0, 22050), 20 * std::log10(0.5), 0.01);
}

}  // namespace
}  // namespace bf::kitimport
