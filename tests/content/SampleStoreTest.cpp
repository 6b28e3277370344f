// The shared sample store: values of the one-pass decode and conversion, sharing between
// kits, a kit outliving another, and content files that change on disk.
#include "content/ContentFileReader.h"
#include "content/KitContent.h"
#include "content/RateConversion.h"
#include "content/SampleStore.h"
#include "content/XmlReader.h"
#include "tests/content/ContentFixture.h"
#include "tests/settings/TempFolder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bf {
namespace {

using test::contentFile;
using test::instDef;
using test::pcm16;
using test::sound;

// Values that exercise every bit of the 16-bit range.
std::vector<int16_t> noise(size_t count, uint32_t seed)
{
    std::vector<int16_t> v(count);
    for (int16_t& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<int16_t>(seed >> 16);
    }
    return v;
}

// The conversion written out one frame at a time: x = i * ratio (i + 0.2 at a ratio of 1) in
// double, out = (1 - f) in[k] + f in[k + 1] in float, silence past the end.
std::vector<float> reference(const std::vector<int16_t>& in, int32_t fromRate, int32_t toRate)
{
    const float ratio = static_cast<float>(fromRate) / static_cast<float>(toRate);
    const int32_t length = convertedLength(static_cast<int32_t>(in.size()), fromRate, toRate);
    const auto value = [&in](int64_t k) {
        return k < static_cast<int64_t>(in.size()) ? static_cast<float>(in[size_t(k)]) / 32768.0f
                                                   : 0.0f;
    };
    std::vector<float> out(static_cast<size_t>(length), 0.0f);
    for (int32_t i = 0; i < length; ++i) {
        if (ratio == 1.0f && i + 1 == length)
            break;
        const double x = ratio == 1.0f ? i + 0.2 : static_cast<double>(i) * ratio;
        const auto k = static_cast<int64_t>(x);
        const auto f = static_cast<float>(x - static_cast<double>(k));
        out[size_t(i)] = (1.0f - f) * value(k) + f * value(k + 1);
    }
    return out;
}

std::vector<float> decoded(const std::vector<int16_t>& in)
{
    std::vector<float> out;
    for (const int16_t v : in)
        out.push_back(static_cast<float>(v) / 32768.0f);
    return out;
}

std::vector<float> values(const float* p, int32_t n)
{
    return p != nullptr ? std::vector<float>(p, p + n) : std::vector<float>{};
}

// Sound 0: stereo, 70000 frames at 44.1 kHz with a second version (several conversion chunks);
// sound 1: mono, 5 frames at 48 kHz; sound 2: stereo, 4 frames at 96 kHz. Piece 1 has two
// alternatives in one layer, piece 2 the third sound.
struct KitFile
{
    std::vector<int16_t> left = noise(70000, 1), right = noise(70000, 2);
    std::vector<int16_t> left1 = noise(70000, 3), right1 = noise(70000, 4);
    std::vector<int16_t> mono = {1, -2, 32767, -32768, 5};
    std::vector<int16_t> high = {7, 8, 9, 10, 11, 12, 13, 14};

    std::string bytes(const std::string& version = "210") const
    {
        std::string data = pcm16(left) + pcm16(right) + pcm16(left1) + pcm16(right1);
        const auto monoAt = static_cast<long long>(data.size());
        data += pcm16(mono);
        const auto highAt = static_cast<long long>(data.size());
        data += pcm16(high);
        return contentFile(
            instDef("<Instrument Id=\"1\" Name=\"A\" Midi=\"36\" Mixer=\"1\">" +
                        sound(1, "s.wav", 2, 70000, 44100, 0, 280000) +
                        sound(1, "m.wav", 1, 5, 48000, monoAt) +
                        "</Instrument><Instrument Id=\"2\" Name=\"B\" Midi=\"38\" Mixer=\"2\">" +
                        sound(1, "h.wav", 2, 4, 96000, highAt) + "</Instrument>",
                    "V=\"" + version + "\" FromFile=\"0\""),
            data);
    }
};

class SharedStore : public testing::Test
{
protected:
    std::string write(const std::string& bytes)
    {
        return temp_.file("module/Boomforge-Content.bfg", bytes);
    }
    int32_t load(KitContent& kit, double rate)
    {
        ContentSources sources;
        sources.moduleFolder = module_;
        int32_t variant = -1;
        return kit.load(rate, variant, sources);
    }

    test::TempFolder temp_;
    std::string module_ = temp_.folder("module");
    KitFile file_;
};

struct RateCase
{
    int32_t hostRate;
};

class ConversionValues : public SharedStore, public testing::WithParamInterface<RateCase>
{};

// The decode and conversion in one pass, in chunks and on several threads, gives exactly the
// values of the frame-by-frame formula; the two-step path (decode, then convert) agrees.
TEST_P(ConversionValues, MatchTheFrameByFrameFormula)
{
    const int32_t rate = GetParam().hostRate;
    write(file_.bytes());
    KitContent kit;
    ASSERT_EQ(load(kit, rate), 2);
    const SoundEntry* s = kit.soundAt(0);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->hasSecondVersion());
    // Sounds recorded above the host rate keep their rate.
    const auto expect = [rate](const std::vector<int16_t>& in, int32_t recorded) {
        return recorded <= rate ? reference(in, recorded, rate) : decoded(in);
    };
    const std::vector<float> expected[4] = {expect(file_.left, 44100), expect(file_.right, 44100),
                                            expect(file_.left1, 44100),
                                            expect(file_.right1, 44100)};
    ASSERT_EQ(s->nSmp, static_cast<int32_t>(expected[0].size()));
    EXPECT_EQ(s->Rate, std::max(rate, 44100));
    EXPECT_EQ(values(s->samples[0], s->nSmp), expected[0]);
    EXPECT_EQ(values(s->samples[1], s->nSmp), expected[1]);
    EXPECT_EQ(values(s->samples1[0], s->nSmp), expected[2]);
    EXPECT_EQ(values(s->samples1[1], s->nSmp), expected[3]);

    // Mono: one array serves both channels.
    const SoundEntry* m = kit.soundAt(1);
    EXPECT_EQ(m->samples[0], m->samples[1]);
    EXPECT_EQ(values(m->samples[0], m->nSmp), expect(file_.mono, 48000));
    const SoundEntry* h = kit.soundAt(2);
    EXPECT_EQ(values(h->samples[0], h->nSmp),
              expect(std::vector<int16_t>(file_.high.begin(), file_.high.begin() + 4), 96000));

    // Read into memory and converted afterwards: the same values.
    KitContent twoStep;
    ASSERT_EQ(twoStep.readContentBlock(
                  {reinterpret_cast<const uint8_t*>(file_.bytes().data()), file_.bytes().size()}),
              2);
    twoStep.convertToRate(rate);
    for (int32_t i = 0; i < 3; ++i) {
        const SoundEntry* a = kit.soundAt(i);
        const SoundEntry* b = twoStep.soundAt(i);
        ASSERT_EQ(a->nSmp, b->nSmp) << i;
        EXPECT_EQ(a->Rate, b->Rate) << i;
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(values(a->samples[c], a->nSmp), values(b->samples[c], b->nSmp)) << i;
            EXPECT_EQ(values(a->samples1[c], a->nSmp), values(b->samples1[c], b->nSmp)) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ConversionValues,
                         testing::Values(RateCase{48000}, RateCase{44100}, RateCase{88200},
                                         RateCase{192000}, RateCase{32000}));

TEST_F(SharedStore, KitsOfOneFileAndRateShareOneStore)
{
    write(file_.bytes());
    KitContent a, b, c;
    ASSERT_EQ(load(a, 48000), 2);
    ASSERT_EQ(load(b, 48000.5), 2);  // the same whole rate
    ASSERT_EQ(load(c, 44100), 2);
    EXPECT_EQ(a.sampleStore(), b.sampleStore());
    EXPECT_EQ(a.soundAt(0), b.soundAt(0));
    EXPECT_NE(a.sampleStore(), c.sampleStore());
    EXPECT_EQ(c.soundAt(0)->Rate, 44100);

    // Back to a rate another kit still holds: that kit's store again.
    ASSERT_EQ(load(c, 48000), 2);
    EXPECT_EQ(c.sampleStore(), a.sampleStore());
}

TEST_F(SharedStore, EachKitKeepsItsOwnPlayState)
{
    write(file_.bytes());
    KitContent a, b;
    ASSERT_EQ(load(a, 48000), 2);
    ASSERT_EQ(load(b, 48000), 2);
    ASSERT_EQ(a.sampleStore(), b.sampleStore());
    // Same seed, same picks, however much the other kit has played.
    a.seedRandom(7);
    b.seedRandom(7);
    std::vector<const SoundEntry*> picksA, picksB;
    for (int i = 0; i < 20; ++i)
        picksA.push_back(a.findSound(36, 100).sound);
    for (int i = 0; i < 20; ++i)
        picksB.push_back(b.findSound(36, 100).sound);
    EXPECT_EQ(picksA, picksB);

    // A mapping change in one kit is not seen by the other.
    std::vector<float> mapping(17 * 3, 0.0f);
    mapping[0] = (40 + 1) / 128.0f;  // piece 1 on note 40
    a.importNoteMapping(mapping, 0, 17, 2);
    EXPECT_NE(a.findSound(40, 100).sound, nullptr);
    EXPECT_EQ(b.findSound(40, 100).sound, nullptr);
    EXPECT_NE(b.findSound(36, 100).sound, nullptr);
}

// The kit that built the store goes first; the other still reads every value (AddressSanitizer
// would report a use after free).
TEST_F(SharedStore, OutlivesTheKitThatBuiltIt)
{
    write(file_.bytes());
    auto first = std::make_unique<KitContent>();
    KitContent second;
    ASSERT_EQ(load(*first, 48000), 2);
    ASSERT_EQ(load(second, 48000), 2);
    first.reset();
    const SoundEntry* s = second.findSound(38, 100).sound;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(values(s->samples[0], 4),
              (std::vector<float>{7 / 32768.f, 8 / 32768.f, 9 / 32768.f, 10 / 32768.f}));
    const SoundEntry* big = second.soundAt(0);
    float sum = 0.0f;
    for (int32_t i = 0; i < big->nSmp; ++i)
        sum += big->samples[0][i] + big->samples1[1][i];
    EXPECT_TRUE(std::isfinite(sum));
}

TEST_F(SharedStore, ChangedFileIsReadAgain)
{
    const std::string path = write(file_.bytes());
    KitContent old;
    ASSERT_EQ(load(old, 48000), 2);
    const float before = old.soundAt(2)->samples[0][0];

    // Rewritten in place with other values and another version.
    file_.high = {100, 200, 300, 400, 500, 600, 700, 800};
    const std::string changed = file_.bytes("211");
    write(changed);
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    KitContent fresh;
    ASSERT_EQ(load(fresh, 48000), 2);
    EXPECT_NE(fresh.sampleStore(), old.sampleStore());
    EXPECT_EQ(fresh.version(), 211);
    EXPECT_EQ(fresh.soundAt(2)->samples[0][0], 100 / 32768.f);
    // The kit that still holds the old store keeps its values.
    EXPECT_EQ(old.version(), 210);
    EXPECT_EQ(old.soundAt(2)->samples[0][0], before);
}

// Another process cuts the file after the definitions were read: the sounds that lay beyond
// the new end get no samples, the rest of the kit loads.
TEST_F(SharedStore, FileCutWhileLoading)
{
    const std::string bytes = file_.bytes();
    const std::string path = write(bytes);
    ContentFileReader reader;
    ASSERT_TRUE(reader.open(path));
    const size_t length = reader.xmlLength();
    const auto document = XmlDocument::parseBuffer(reader.takeXmlText(), length);
    ASSERT_NE(document, nullptr);
    std::filesystem::resize_file(path, length + 8 + 280000 + 1000);

    const auto store = SampleStore::build(*document->root(), &reader, 48000);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->soundCount(), 3);
    EXPECT_TRUE(store->soundAt(0)->hasSamples());
    EXPECT_FALSE(store->soundAt(0)->hasSecondVersion());
    EXPECT_FALSE(store->soundAt(1)->hasSamples());
    EXPECT_FALSE(store->soundAt(2)->hasSamples());

    uint8_t byte = 0;
    EXPECT_FALSE(reader.read(300000, 1, &byte));
    std::filesystem::resize_file(path, 0);
    EXPECT_FALSE(reader.read(0, 1, &byte));

    // The next load sees the file as it is now: no content file.
    KitContent kit;
    EXPECT_EQ(load(kit, 48000), 0);
}

// Long sounds at ratios whose positions take every path of the converter (shifts from 22 to
// 27 bits, a ratio of exactly 1/16, downwards), run in uneven chunks as the loader runs them:
// the values of the frame-by-frame formula.
TEST(RateConverterValues, MatchTheFormulaAtAnyRatio)
{
    const std::vector<int16_t> in = noise(100003, 77);
    const struct
    {
        int32_t from, to;
    } cases[] = {{44100, 48000}, {11025, 48000}, {8000, 44100}, {3000, 48000},
                 {44100, 44101}, {7, 9},         {96000, 48000}};
    for (const auto& c : cases) {
        const std::vector<float> expected = reference(in, c.from, c.to);
        const auto length = static_cast<int32_t>(expected.size());
        const RateConverter converter(static_cast<int32_t>(in.size()), c.from, c.to, length);
        std::vector<float> out(expected.size(), -1.0f);
        for (int64_t begin = 0; begin < length; begin += 7919) {
            const int64_t end = std::min<int64_t>(begin + 7919, length);
            int64_t first = 0, last = 0;
            converter.inputRange(begin, end, first, last);
            converter.run(in.data() + first, first, kPcm16Scale, begin, end, out.data() + begin);
        }
        EXPECT_EQ(out, expected) << c.from << " -> " << c.to;
    }
}

TEST(RateConverterRanges, CoverWhatEachChunkReads)
{
    // 44.1 kHz to 48 kHz: output frames [1000, 2000) read recorded values 918..1837.
    const RateConverter up(44100, 44100, 48000, 48001);
    int64_t first = 0, last = 0;
    up.inputRange(1000, 2000, first, last);
    EXPECT_EQ(first, 918);
    EXPECT_EQ(last, 1837);
    // The last frames read only the final value (what lies beyond is silence).
    up.inputRange(47990, 48001, first, last);
    EXPECT_EQ(last, 44099);
    // At a ratio of 1 each frame reads its own value and the next.
    const RateConverter same(10, 48000, 48000, 11);
    same.inputRange(3, 5, first, last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 5);
    same.inputRange(10, 11, first, last);
    EXPECT_GT(first, last);  // the added frame reads nothing
}

}  // namespace
}  // namespace bf
