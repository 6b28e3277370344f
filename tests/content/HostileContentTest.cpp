// Content files and wave files that are damaged or crafted: each must load what it can (or
// nothing), never crash and never allocate more than the data it holds.
#include "content/KitContent.h"
#include "content/RiffReader.h"
#include "tests/content/ContentFixture.h"
#include "tests/settings/TempFolder.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace bf {
namespace {

using test::contentFile;
using test::instDef;
using test::pcm16;
using test::sound;

// Wraps `sounds` in one piece with Id 1 on note 36, so in every case below sound 0 belongs to that
// one piece.
std::string piece(const std::string& sounds)
{
    return "<Instrument Id=\"1\" Name=\"A\" Midi=\"36\">" + sounds + "</Instrument>";
}

// One damaged-file case. `pieces` is the count `load` must return and `sounds` the count
// `soundCount` must report. The two flags default to false, so cases that end with no playable
// sound can leave them out.
struct HostileCase
{
    const char* label;
    std::string file;  // the content file's bytes
    int32_t pieces;
    int32_t sounds;
    bool samples = false;   // sound 0 has main samples
    bool samples1 = false;  // sound 0 has a second version
};

class HostileContent : public testing::TestWithParam<HostileCase>
{};

// Writes the case bytes as the plain content file in a fresh module folder and loads at 48000 Hz.
// `variant` starts at -2, so expecting 0 afterwards shows that `load` wrote it in every case, even
// for the empty file.
TEST_P(HostileContent, LoadsWhatItCan)
{
    const HostileCase& c = GetParam();
    test::TempFolder temp;
    const std::string module = temp.folder("module");
    temp.file("module/Boomforge-Content.bfg", c.file);
    KitContent kit;
    int32_t variant = -2;
    ContentSources sources;
    sources.moduleFolder = module;
    EXPECT_EQ(kit.load(48000, variant, sources), c.pieces) << c.label;
    EXPECT_EQ(variant, 0) << c.label;
    EXPECT_EQ(kit.soundCount(), c.sounds) << c.label;
    // When no sound was kept, `soundAt(0)` gives null and the sample checks are skipped.
    if (const SoundEntry* s = kit.soundAt(0)) {
        EXPECT_EQ(s->hasSamples(), c.samples) << c.label;
        EXPECT_EQ(s->hasSecondVersion(), c.samples1) << c.label;
        if (s->hasSamples()) {
            // Whatever the recorded rate, a playable sound has finite values in both arrays.
            for (int32_t i = 0; i < s->nSmp; ++i)
                ASSERT_TRUE(std::isfinite(s->samples[0][i]) && std::isfinite(s->samples[1][i]));
        }
    }
    // The result is unused; the case only needs note 36 at velocity 100 to be looked up without a
    // crash, even with no piece loaded.
    kit.findSound(36, 100);  // playing the result is safe too
}

// An eight-byte data block, four 16-bit values, that the offsets below are measured against in
// bytes. For example, "second version inside" puts two mono frames (4 bytes) at 4, ending at 8,
// while offset 6 would end at 10, past the block.
const std::string kFour = pcm16({1, 2, 3, 4});

// "Truncated data" asks for three mono frames (6 bytes) from a 4-byte block. The huge frame and
// channel counts and the offsets 1000, 2^32 - 1 and -2 would all reach past the block, so those
// sounds stay listed but silent. Without Offset1 a sound is not counted at all. In the overlap
// case four sounds are listed and three are counted, and sound 0 keeps its samples but no second
// version.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileContent,
    testing::Values(
        HostileCase{"missing marker", instDef(piece(sound(1, "a", 1, 2, 44100, 0))), 0, 0},
        HostileCase{"empty file", "", 0, 0},
        HostileCase{"marker first", contentFile("", kFour), 0, 0},
        HostileCase{"garbage text", contentFile("<<<>>>&&&", kFour), 0, 0},
        HostileCase{
            "unclosed document keeps its tree",
            contentFile("<InstDef V=\"210\">" + piece(sound(1, "a", 1, 2, 44100, 0)), kFour), 1, 1,
            true},
        HostileCase{"truncated data",
                    contentFile(instDef(piece(sound(1, "a", 1, 3, 44100, 0))), pcm16({1, 2})), 1, 1,
                    false},
        HostileCase{"offset beyond the block",
                    contentFile(instDef(piece(sound(1, "a", 1, 1, 44100, 1000))), kFour), 1, 1,
                    false},
        HostileCase{"offset at 2^32 - 1",
                    contentFile(instDef(piece(sound(1, "a", 1, 1, 44100, 4294967295LL))), kFour), 1,
                    1, false},
        HostileCase{"negative offset",
                    contentFile(instDef(piece(sound(1, "a", 1, 1, 44100, -2))), kFour), 1, 1,
                    false},
        HostileCase{"2^31 - 1 frames",
                    contentFile(instDef(piece(sound(1, "a", 2, 2147483647, 44100, 0))), kFour), 1,
                    1, false},
        HostileCase{"2^31 - 1 channels",
                    contentFile(instDef(piece(sound(1, "a", 2147483647, 2, 44100, 0))), kFour), 1,
                    1, false},
        HostileCase{"negative frames",
                    contentFile(instDef(piece(sound(1, "a", 1, -5, 44100, 0))), kFour), 1, 1,
                    false},
        HostileCase{"zero channels",
                    contentFile(instDef(piece(sound(1, "a", 0, 2, 44100, 0))), kFour), 1, 1, false},
        HostileCase{"missing required attribute",
                    contentFile(instDef(piece("<Sound Group=\"1\" Path=\"a\" Chan=\"1\" nSmp=\"1\" "
                                              "Rate=\"44100\" Offset=\"0\"/>")),
                                kFour),
                    1, 0},
        HostileCase{"zero rate stays unconverted",
                    contentFile(instDef(piece(sound(1, "a", 1, 2, 0, 0))), kFour), 1, 1, true},
        HostileCase{"rate 1 is not upsampled 48000 times",
                    contentFile(instDef(piece(sound(1, "a", 1, 2, 1, 0))), kFour), 1, 1, true},
        HostileCase{"second version outside the block",
                    contentFile(instDef(piece(sound(1, "a", 1, 2, 44100, 0, 6))), kFour), 1, 1,
                    true, false},
        HostileCase{"second version inside",
                    contentFile(instDef(piece(sound(1, "a", 1, 2, 44100, 0, 4))), kFour), 1, 1,
                    true, true},
        HostileCase{"overlapping sounds cannot claim the block twice",
                    contentFile(instDef(piece(sound(1, "a", 1, 2, 44100, 0) +
                                              sound(1, "b", 1, 2, 44100, 0, 0) +
                                              sound(1, "c", 1, 2, 44100, 2) +
                                              sound(1, "d", 1, 2, 44100, 1))),
                                kFour),
                    1, 3, true, false}));

// Sound 0 claims the whole eight-byte block; later sounds that overlap it get nothing, so a
// crafted table cannot make the load decode the same bytes over and over.
TEST(HostileContentBudget, LaterOverlapsGetNoSamples)
{
    KitContent kit;
    // Sound a is four mono frames, 8 bytes at offset 0, the whole `kFour` block. Sound c (bytes 2
    // to 5) and sound d (bytes 1 and 2) lie inside it.
    const std::string xml =
        instDef(piece(sound(1, "a", 1, 4, 44100, 0) + sound(1, "c", 1, 2, 44100, 2) +
                      sound(1, "d", 1, 1, 44100, 1)));
    ASSERT_EQ(test::readInto(kit, xml, kFour), 1);
    EXPECT_TRUE(kit.soundAt(0)->hasSamples());
    EXPECT_FALSE(kit.soundAt(1)->hasSamples());
    EXPECT_FALSE(kit.soundAt(2)->hasSamples());
}

TEST(HostileContentFiles, FolderInPlaceOfTheFileIsSkipped)
{
    test::TempFolder temp;
    const std::string module = temp.folder("module");
    // A directory with the plain content file's name is skipped, so the German file is the one
    // loaded, reported as variant 1.
    temp.folder("module/Boomforge-Content.bfg");
    temp.file("module/Boomforge-DE-Content.bfg", test::namedKit("de"));
    KitContent kit;
    int32_t variant = -2;
    ContentSources sources;
    sources.moduleFolder = module;
    EXPECT_EQ(kit.load(44100, variant, sources), 1);
    EXPECT_EQ(variant, 1);
}

// ---- RIFF wave files ----

struct WaveCase
{
    // `spec` is turned into bytes by `waveFile`, and `valid` says whether `readWaveFormat` must
    // return a format.
    const char* label;
    test::WaveSpec spec;
    bool valid;
};

class WaveFormats : public testing::TestWithParam<WaveCase>
{};

TEST_P(WaveFormats, AreAcceptedOrRejected)
{
    const WaveCase& c = GetParam();
    const std::string bytes = test::waveFile(c.spec);
    MemorySampleSource source({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    const auto format = readWaveFormat(source);
    EXPECT_EQ(format.has_value(), c.valid) << c.label;
    if (format) {
        EXPECT_EQ(format->channels, c.spec.channels);
        EXPECT_EQ(format->sampleRate, c.spec.rate);
        EXPECT_EQ(format->bitsPerSample, c.spec.bits);
        // The reported data size is the bytes actually present. It is 8 even when the size field
        // claims 0x7FFFFFF0, and 9 for odd data, whose pad byte is not counted.
        EXPECT_EQ(format->dataSize, c.spec.data.size());
        // The data range never ends past the file.
        EXPECT_LE(format->dataOffset + format->dataSize, bytes.size());
    }
}

// Starts from the default spec (format tag 1, two channels, 44100 Hz, 16 bits) with eight data
// bytes and applies `edit`. The captureless lambdas below convert to this function pointer.
test::WaveSpec wave(void (*edit)(test::WaveSpec&))
{
    test::WaveSpec spec;
    spec.data = pcm16({1, 2, 3, 4});
    edit(spec);
    return spec;
}

// "Short fmt" cuts the fmt chunk to 14 bytes, which drops the bits field. Tag 3 and the zero
// channel or bit counts fail the format check, while 24 bits still parses as a format.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaveFormats,
    testing::Values(
        WaveCase{"plain", wave([](test::WaveSpec&) {}), true},
        WaveCase{"data before fmt", wave([](test::WaveSpec& w) { w.dataFirst = true; }), true},
        WaveCase{"24-bit is a valid file", wave([](test::WaveSpec& w) { w.bits = 24; }), true},
        WaveCase{"data size beyond the file is cut",
                 wave([](test::WaveSpec& w) { w.dataSizeField = 0x7FFFFFF0; }), true},
        WaveCase{"odd data", wave([](test::WaveSpec& w) { w.data += 'x'; }), true},
        WaveCase{"float samples", wave([](test::WaveSpec& w) { w.formatTag = 3; }), false},
        WaveCase{"zero channels", wave([](test::WaveSpec& w) { w.channels = 0; }), false},
        WaveCase{"zero bits", wave([](test::WaveSpec& w) { w.bits = 0; }), false},
        WaveCase{"short fmt", wave([](test::WaveSpec& w) { w.fmtSize = 14; }), false},
        WaveCase{"no fmt", wave([](test::WaveSpec& w) { w.withFormat = false; }), false},
        WaveCase{"not RIFF", wave([](test::WaveSpec& w) { w.riff = "RIFX"; }), false},
        WaveCase{"not WAVE", wave([](test::WaveSpec& w) { w.form = "AVI "; }), false}));

TEST(WaveFiles, TruncatedAndEmptyFiles)
{
    const std::string bytes = test::waveFile(wave([](test::WaveSpec&) {}));
    // The plain file is 64 bytes: a 12-byte RIFF header, a 12-byte LIST chunk, 24 bytes of fmt and
    // 16 of data. So 11 cuts the header, 12 leaves only the header, 30 and 44 end inside fmt, and
    // no prefix reaches a complete data chunk.
    for (size_t length : {size_t{0}, size_t{4}, size_t{11}, size_t{12}, size_t{30}, size_t{44}}) {
        MemorySampleSource source({reinterpret_cast<const uint8_t*>(bytes.data()), length});
        EXPECT_FALSE(readWaveFormat(source).has_value()) << length;
    }
}

// Three channels, two frames: {1, 2, 3} and {4, 5, 6}.
TEST(WaveFiles, DecodeTakesFirstAndLastValueOfEachFrame)
{
    test::WaveSpec spec;
    spec.channels = 3;
    spec.data = pcm16({1, 2, 3, 4, 5, 6});
    const std::string bytes = test::waveFile(spec);
    MemorySampleSource source({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    const auto format = readWaveFormat(source);
    ASSERT_TRUE(format);
    float one[2] = {};
    float two[2] = {};
    // Decodes two frames, writing each frame's first value into `one` and its last into `two`.
    ASSERT_TRUE(decodeWave16(source, *format, 2, one, two));
    EXPECT_EQ(one[0], 1 / 32768.f);
    EXPECT_EQ(one[1], 4 / 32768.f);
    EXPECT_EQ(two[0], 3 / 32768.f);
    EXPECT_EQ(two[1], 6 / 32768.f);
    // Three frames would need 18 data bytes; the chunk has 12.
    EXPECT_FALSE(decodeWave16(source, *format, 3, one, two));  // more than the data holds
}

}  // namespace
}  // namespace bf
