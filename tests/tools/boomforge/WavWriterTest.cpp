// Our RIFF writer against libsndfile: the same samples written by both, through the settings the
// tool uses, give the same bytes (a float file's PEAK chunk carries the time it was written,
// which is set to libsndfile's before comparing).
#include "tests/support/DevelopmentFolder.h"
#include "tools/boomforge/WavWriter.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <sndfile.h>
#include <string>
#include <vector>

namespace bf::tool {
namespace {

std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Values where a conversion slips: full scale and beyond, rounding ties of the 32-bit scaling,
// the smallest steps of 16 and 24 bits on both sides of zero, denormals, NaN's neighbours.
std::vector<float> awkwardValues()
{
    std::vector<float> v = {0.0f,
                            -0.0f,
                            0.5f,
                            -0.5f,
                            1.0f,
                            -1.0f,
                            1.5f,
                            -1.5f,
                            1000.0f,
                            -1000.0f,
                            std::nextafter(1.0f, 0.0f),
                            std::nextafter(-1.0f, 0.0f),
                            std::nextafter(1.0f, 2.0f),
                            std::nextafter(-1.0f, -2.0f),
                            1.0e-9f,
                            -1.0e-9f,
                            1.0e-40f,
                            -1.0e-40f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (int k = 1; k <= 40; ++k) {
        // n / 2^31 +- half a step, and the 16- and 24-bit steps and their halves.
        const float half = 0.5f / 2147483648.0f;
        v.push_back(static_cast<float>(k) / 2147483648.0f + half);
        v.push_back(-static_cast<float>(k) / 2147483648.0f - half);
        v.push_back(static_cast<float>(k) / 8388608.0f);
        v.push_back(-static_cast<float>(k) / 8388608.0f);
        v.push_back((static_cast<float>(k) - 0.5f) / 32768.0f);
        v.push_back(-(static_cast<float>(k) - 0.5f) / 32768.0f);
    }
    return v;
}

// Writes `left` and `right` with libsndfile and with WavWriter at each bit depth and compares.
void expectSameFiles(const std::vector<float>& left, const std::vector<float>& right)
{
    test::ScratchFolder folder;
    const std::vector<int> subtypes = {SF_FORMAT_PCM_16, SF_FORMAT_PCM_24, SF_FORMAT_FLOAT};
    const std::vector<int32_t> bitsList = {16, 24, 32};
    for (size_t k = 0; k < subtypes.size(); ++k) {
        SCOPED_TRACE(bitsList[k]);
        const std::string theirs = folder.path() + "/sndfile.wav";
        const std::string ours = folder.path() + "/ours.wav";
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | subtypes[k];
        SNDFILE* file = sf_open(theirs.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
        std::vector<float> frames;
        for (size_t i = 0; i < left.size(); ++i)
            frames.insert(frames.end(), {left[i], right[i]});
        ASSERT_EQ(sf_writef_float(file, frames.data(), static_cast<sf_count_t>(left.size())),
                  static_cast<sf_count_t>(left.size()));
        sf_close(file);
        const std::vector<uint8_t> expected = readBytes(theirs);

        WavWriter wav;
        std::string error;
        ASSERT_TRUE(wav.open(ours, 44100, bitsList[k], error)) << error;
        if (bitsList[k] == 32) {
            ASSERT_GT(expected.size(), 0x40u);
            uint32_t stamp = 0;
            std::memcpy(&stamp, expected.data() + 0x3C, 4);
            wav.setPeakTime(static_cast<std::time_t>(stamp));
        }
        // Uneven blocks, as the renderer hands them over.
        for (size_t at = 0; at < left.size();) {
            const size_t n = std::min<size_t>(1 + at % 977, left.size() - at);
            ASSERT_TRUE(wav.write(left.data() + at, right.data() + at, static_cast<int32_t>(n)));
            at += n;
        }
        ASSERT_TRUE(wav.close());
        const std::vector<uint8_t> got = readBytes(ours);
        ASSERT_EQ(got.size(), expected.size());
        size_t firstDifference = got.size();
        for (size_t i = 0; i < got.size() && firstDifference == got.size(); ++i)
            if (got[i] != expected[i])
                firstDifference = i;
        if (firstDifference < got.size()) {
            const size_t at = firstDifference & ~size_t{3};
            ADD_FAILURE() << "bytes differ from " << firstDifference << ": "
                          << testing::PrintToString(
                                 std::vector<int>(got.begin() + at, got.begin() + at + 4))
                          << " against "
                          << testing::PrintToString(std::vector<int>(expected.begin() + at,
                                                                     expected.begin() + at + 4));
        }
    }
}

TEST(WavWriter, FilesMatchLibsndfileByteForByte)
{
    std::vector<float> left = awkwardValues();
    std::vector<float> right(left.rbegin(), left.rend());
    // Beyond one gathered piece, so that pieces written on the writer's thread are covered.
    std::mt19937 random(17);
    std::uniform_real_distribution<float> level(-1.2f, 1.2f);
    while (left.size() < 150'000) {
        left.push_back(level(random));
        right.push_back(level(random) * 0.01f);
    }
    // The largest magnitude early in one channel and again later: the first place counts.
    right[1000] = 7.0f;
    right[90'000] = -7.0f;
    expectSameFiles(left, right);

    // Peaks too small for the PEAK chunk's encoding.
    expectSameFiles(std::vector<float>(100, 1.0e-31f), std::vector<float>(100, -1.0e-35f));
}

TEST(WavWriter, AFileThatCannotBeCreatedIsAnError)
{
    test::ScratchFolder folder;
    WavWriter wav;
    std::string error;
    EXPECT_FALSE(wav.open(folder.path() + "/no/such/folder/x.wav", 48000, 24, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_FALSE(wav.write(nullptr, nullptr, 0));
    EXPECT_TRUE(wav.close());
}

}  // namespace
}  // namespace bf::tool
