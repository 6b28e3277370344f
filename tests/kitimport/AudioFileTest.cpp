// Our own WAV and AIFF readers and the FLAC reader: every coding decodes to the exact values
// written, and hostile files are refused with a message naming the file and the cause.
#include "kitimport/AudioFile.h"
#include "tests/kitimport/KitFixture.h"

#include <gtest/gtest.h>

namespace bf::kitimport::test {
namespace {

void expectTestSamples(const AudioBuffer& audio, const Pcm& pcm)
{
    ASSERT_EQ(audio.rate, pcm.rate);
    ASSERT_EQ(audio.channelCount(), std::min(pcm.channels, 2));
    ASSERT_EQ(audio.frames(), pcm.frames);
    for (int c = 0; c < audio.channelCount(); ++c)
        for (size_t f = 0; f < pcm.frames; ++f)
            ASSERT_EQ(audio.channels[c][f], testSample(f, c)) << "channel " << c << " frame " << f;
}

TEST(AudioFile, EveryCodingDecodesToTheValuesWritten)
{
    const struct
    {
        const char* name;
        Container container;
        Pcm pcm;
    } cases[] = {
        {"wav 8-bit mono (unsigned)", Container::Wave, {1, 22050, 8, false, 100}},
        {"wav 16-bit stereo", Container::Wave, {2, 44100, 16, false, 100}},
        {"wav 24-bit stereo 96 kHz", Container::Wave, {2, 96000, 24, false, 100}},
        {"wav 32-bit integer", Container::Wave, {1, 48000, 32, false, 100}},
        {"wav 32-bit float", Container::Wave, {2, 48000, 32, true, 100}},
        {"wav 64-bit float", Container::Wave, {1, 8000, 64, true, 100}},
        {"wav 8 channels keep the first two", Container::Wave, {8, 48000, 16, false, 100}},
        {"wav extensible 24-bit", Container::WaveExtensible, {2, 88200, 24, false, 100}},
        {"aiff 16-bit stereo", Container::Aiff, {2, 44100, 16, false, 100}},
        {"aiff 24-bit mono", Container::Aiff, {1, 48000, 24, false, 100}},
        {"aiff 8-bit (signed)", Container::Aiff, {1, 11025, 8, false, 100}},
        {"aiff-c little-endian", Container::AifcSowt, {2, 44100, 16, false, 100}},
        {"aiff-c float", Container::AifcFloat, {3, 192000, 32, true, 100}},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "sound";
        writeBytes(path, encode(c.pcm, c.container));
        AudioFileInfo info;
        std::string error;
        ASSERT_TRUE(probeAudioFile(path, info, error)) << error;
        EXPECT_EQ(info.channels, c.pcm.channels);
        EXPECT_EQ(info.frames, c.pcm.frames);
        AudioBuffer audio;
        ASSERT_TRUE(readAudioFile(path, audio, error)) << error;
        expectTestSamples(audio, c.pcm);
    }
}

TEST(AudioFile, FlacDecodesToTheValuesWritten)
{
    ASSERT_TRUE(canDecodeFlac());
    ScratchDir dir;
    for (const Pcm& pcm : {Pcm{1, 44100, 16, false, 5000}, Pcm{2, 96000, 24, false, 9000}}) {
        SCOPED_TRACE(pcm.bits);
        ASSERT_TRUE(writeFlac(dir / "s.flac", pcm));
        AudioBuffer audio;
        std::string error;
        ASSERT_TRUE(readAudioFile(dir / "s.flac", audio, error)) << error;
        expectTestSamples(audio, pcm);
    }
}

// Each bad file: refused, with its path and the cause in the message, and nothing kept.
TEST(AudioFile, HostileFilesAreRefusedNamingFileAndCause)
{
    ScratchDir dir;
    std::vector<uint8_t> zeroFrames = waveBytes({2, 44100, 16, false, 0});
    std::vector<uint8_t> adpcm = waveBytes({1, 44100, 16, false, 10});
    adpcm[20] = 2;  // format tag 2
    std::vector<uint8_t> shortData = waveBytes({1, 44100, 16, false, 1000});
    shortData.resize(shortData.size() - 1500);  // the data chunk says more than the file holds
    writeBytes(dir / "zero.wav", zeroFrames);
    writeBytes(dir / "adpcm.wav", adpcm);
    writeBytes(dir / "short.wav", shortData);
    writeBytes(dir / "empty.wav", {});
    writeBytes(dir / "text.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'});
    // A recording of more than 2 GB: the header of a 16-bit mono file with 1.2 G frames,
    // the file extended sparsely to its full size.
    {
        std::vector<uint8_t> huge = waveBytes({1, 44100, 16, false, 0});
        const uint64_t dataBytes = 2'400'000'000ull;
        for (int i = 0; i < 4; ++i) {
            huge[40 + i] = static_cast<uint8_t>(dataBytes >> (8 * i));
            huge[4 + i] = static_cast<uint8_t>((dataBytes + 36) >> (8 * i));
        }
        writeBytes(dir / "huge.wav", huge);
        fs::resize_file(dir / "huge.wav", 44 + dataBytes);
    }
    ASSERT_TRUE(writeFlac(dir / "cut.flac", {2, 44100, 16, false, 40000}));
    fs::resize_file(dir / "cut.flac", fs::file_size(dir / "cut.flac") / 2);

    const struct
    {
        const char* file;
        const char* cause;
        bool probeFinds;  // only decoding shows it
    } cases[] = {
        {"missing.wav", "missing", false},
        {"empty.wav", "empty", false},
        {"text.wav", "not a WAV, AIFF or FLAC file", false},
        {"zero.wav", "0 frames", false},
        {"adpcm.wav", "coding 2", false},
        {"huge.wav", "larger than 2 GB", false},
        {"cut.flac", "truncated", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir / c.file;
        AudioFileInfo info;
        std::string error;
        EXPECT_EQ(probeAudioFile(path, info, error), c.probeFinds);
        AudioBuffer audio;
        error.clear();
        EXPECT_FALSE(readAudioFile(path, audio, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.cause), std::string::npos) << error;
        EXPECT_EQ(audio.frames(), 0u);
    }
    // A data chunk longer than the file: the frames the file holds are read.
    AudioBuffer audio;
    std::string error;
    ASSERT_TRUE(readAudioFile(dir / "short.wav", audio, error)) << error;
    EXPECT_EQ(audio.frames(), 250u);
}

}  // namespace
}  // namespace bf::kitimport::test
