// The development source: definitions in the developer folder with samples in wave folders.
#include "content/KitContent.h"
#include "tests/content/ContentFixture.h"
#include "tests/settings/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bf {
namespace {

using test::instDef;
using test::pcm16;
using test::sound;

class WaveFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        main_ = temp_.folder("main");
        second_ = temp_.folder("second");
        test::WaveSpec stereo;
        stereo.data = pcm16({10, -10, 20, -20, 30, -30});
        temp_.file("main/a.wav", test::waveFile(stereo));
        stereo.data = pcm16({1, 2, 3, 4});  // a shorter second version
        temp_.file("second/a.wav", test::waveFile(stereo));

        test::WaveSpec other;  // valid, but not 44.1 kHz: counted, not decoded
        other.channels = 1;
        other.rate = 48000;
        other.data = pcm16({1, 2, 3, 4});
        temp_.file("main/b.wav", test::waveFile(other));

        test::WaveSpec floating;  // not integer PCM: invalid
        floating.formatTag = 3;
        floating.data = pcm16({1, 2});
        temp_.file("main/c.wav", test::waveFile(floating));

        const std::string root =
            "V=\"210\" FromFile=\"1\" Path=\"" + main_ + "\" Path1=\"" + second_ + "\"";
        // The Chan, nSmp, Rate and offsets written here are replaced by the files' own.
        const std::string body =
            "<Instrument Id=\"1\" Name=\"Dev\" Midi=\"36\">" + sound(1, "a.wav", 9, 9, 9, 999) +
            sound(1, "b.wav", 9, 9, 9, 0) + sound(1, "c.wav", 9, 9, 9, 777) +
            sound(1, "missing.wav", 9, 9, 9, 0) + sound(1, "a.wav", 1, 1, 1, 5) + "</Instrument>";
        sources_.developmentDefinitions = temp_.file("instdef.xml", instDef(body, root));
    }

    test::TempFolder temp_;
    std::string main_;
    std::string second_;
    ContentSources sources_;
    KitContent kit_;
    int32_t variant_ = -2;
};

TEST_F(WaveFolder, ReadsSamplesAndAssignsOffsets)
{
    ASSERT_EQ(kit_.load(32000, variant_, sources_), 1);  // below 44.1 kHz: no conversion
    EXPECT_EQ(variant_, -1);
    EXPECT_TRUE(kit_.waveFolderMode());
    ASSERT_EQ(kit_.soundCount(), 4);  // identity is the file name

    const SoundEntry& a = *kit_.soundAt(0);
    EXPECT_EQ(a.Chan, 2);
    EXPECT_EQ(a.nSmp, 3);
    EXPECT_EQ(a.Rate, 44100);
    EXPECT_EQ(a.Offset, 0u);
    EXPECT_EQ(a.Offset1, 12);
    ASSERT_TRUE(a.hasSamples());
    EXPECT_EQ(std::vector<float>(a.samples[0], a.samples[0] + 3),
              (std::vector<float>{10 / 32768.f, 20 / 32768.f, 30 / 32768.f}));
    EXPECT_EQ(std::vector<float>(a.samples[1], a.samples[1] + 3),
              (std::vector<float>{-10 / 32768.f, -20 / 32768.f, -30 / 32768.f}));
    ASSERT_TRUE(a.hasSecondVersion());
    EXPECT_EQ(std::vector<float>(a.samples1[0], a.samples1[0] + 3),
              (std::vector<float>{1 / 32768.f, 3 / 32768.f, 0.0f}));

    const SoundEntry& b = *kit_.soundAt(1);
    EXPECT_EQ(b.Chan, 1);
    EXPECT_EQ(b.nSmp, 4);
    EXPECT_EQ(b.Rate, 48000);
    EXPECT_EQ(b.Offset, 20u);  // 12 bytes of a, 8 of its second version
    EXPECT_EQ(b.Offset1, -1);
    EXPECT_FALSE(b.hasSamples());

    for (const int32_t index : {2, 3}) {
        const SoundEntry& invalid = *kit_.soundAt(index);
        EXPECT_EQ(invalid.Chan, 0);
        EXPECT_EQ(invalid.nSmp, 0);
        EXPECT_EQ(invalid.Rate, 0);
        EXPECT_FALSE(invalid.hasSamples());
        EXPECT_EQ(invalid.Offset1, -1);
    }
    EXPECT_EQ(kit_.soundAt(2)->Offset, 777u);  // an invalid file leaves the offset as written

    // The piece plays the sounds found by name.
    EXPECT_EQ(kit_.instrumentById(0)->layers[0].sounds.size(), 5u);
}

TEST_F(WaveFolder, ConvertsAtTheHostRate)
{
    ASSERT_EQ(kit_.load(48000, variant_, sources_), 1);
    const SoundEntry& a = *kit_.soundAt(0);
    EXPECT_EQ(a.Rate, 48000);
    EXPECT_EQ(a.nSmp, 4);  // 3 / 0.91875 + 1
    EXPECT_TRUE(a.hasSecondVersion());
    EXPECT_EQ(kit_.soundAt(1)->Rate, 48000);  // recorded at 48 kHz, but without samples
    EXPECT_EQ(kit_.soundAt(1)->nSmp, 4);
}

}  // namespace
}  // namespace bf
