// Locating and reading content files, the sound table and rate conversion.
#include "content/ContentLocator.h"
#include "content/KitContent.h"
#include "content/RateConversion.h"
#include "tests/content/ContentFixture.h"
#include "tests/settings/TempFolder.h"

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

// Builds a module folder in a temporary directory and loads kit_ from it; a test sets
// developmentDefinitions_ or resourceName_ before calling load, and afterwards variant_ shows
// which source was used: 0 and up for a content file, -1 for development definitions, a resource
// or nothing at all.
class KitLoad : public testing::Test
{
protected:
    // Returns the value of kit_.load, which the tests compare with the number of instruments
    // defined.
    int32_t load(double rate)
    {
        ContentSources sources;
        sources.moduleFolder = module_;
        sources.developmentDefinitions = developmentDefinitions_;
        sources.resourceName = resourceName_;
        return kit_.load(rate, variant_, sources);
    }
    std::string pieceName(int32_t index = 0) const
    {
        const char* name = nullptr;
        int32_t note = -1;
        return kit_.pieceName(index, name, note) ? name : "<none>";
    }
    // Copies nSmp floats of one channel from the first version of a sound, or from the second when
    // second is true; an unknown sound index or an absent channel array gives an empty vector.
    std::vector<float> channel(int32_t soundIndex, int which, bool second = false) const
    {
        const SoundEntry* s = kit_.soundAt(soundIndex);
        if (s == nullptr)
            return {};
        const auto& arrays = second ? s->samples1 : s->samples;
        if (!arrays[which])
            return {};
        return std::vector<float>(arrays[which], arrays[which] + s->nSmp);
    }

    test::TempFolder temp_;
    // temp_ is declared first, so it exists before this member calls it; the folder path ends with
    // a separator, which is why file names are appended to module_ directly.
    std::string module_ = temp_.folder("module");
    std::string developmentDefinitions_;
    std::string resourceName_;
    KitContent kit_;
    // Starts at -2, a value no case expects, so each check of variant_ sees what load wrote.
    int32_t variant_ = -2;
};

struct VariantCase
{
    std::vector<std::string> files;
    int32_t variant;
};

class LanguageVariants : public KitLoad, public testing::WithParamInterface<VariantCase>
{};

// Each file is a kit whose single piece is named after the file, so the piece name shows which
// file was loaded; a negative variant means no listed name was found and nothing loads.
TEST_P(LanguageVariants, FirstNameInOrderWins)
{
    for (const std::string& name : GetParam().files)
        temp_.file("module/" + name, test::namedKit(name));
    const int32_t count = load(44100);
    EXPECT_EQ(variant_, GetParam().variant);
    if (GetParam().variant < 0) {
        EXPECT_EQ(count, 0);
    } else {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(pieceName(), kContentFileNames[GetParam().variant]);
    }
}

// The cases give an order of preference: the unsuffixed name at 0, then DE, FR, IT, ES and PT; in
// the second case ES, IT, FR and DE are all present, and DE at 1 beats FR at 2. Neither a
// lower-case spelling nor an unlisted language code is accepted, which gives -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageVariants,
    testing::Values(VariantCase{{"Boomforge-PT-Content.bfg", "Boomforge-DE-Content.bfg",
                                 "Boomforge-Content.bfg", "Boomforge-FR-Content.bfg"},
                                0},
                    VariantCase{{"Boomforge-PT-Content.bfg", "Boomforge-ES-Content.bfg",
                                 "Boomforge-IT-Content.bfg", "Boomforge-FR-Content.bfg",
                                 "Boomforge-DE-Content.bfg"},
                                1},
                    VariantCase{{"Boomforge-PT-Content.bfg", "Boomforge-FR-Content.bfg"}, 2},
                    VariantCase{{"Boomforge-PT-Content.bfg", "Boomforge-IT-Content.bfg"}, 3},
                    VariantCase{{"Boomforge-ES-Content.bfg", "Boomforge-PT-Content.bfg"}, 4},
                    VariantCase{{"Boomforge-PT-Content.bfg"}, 5},
                    VariantCase{{"boomforge-content.bfg", "Boomforge-XX-Content.bfg"}, -1}));

TEST_F(KitLoad, StereoSoundIsChannelPlanar)
{
    // A stereo sound of 3 frames occupies bytes 0..11: channel 1, then channel 2. Recorded
    // above the host rate, it stays unconverted. Its second version follows at byte 12.
    temp_.file("module/Boomforge-Content.bfg",
               contentFile(instDef("<Instrument Id=\"1\" Name=\"S\" Midi=\"38\">" +
                                   sound(1, "s.wav", 2, 3, 96000, 0, 12,
                                         "BPS=\"16\" Vol=\"0.5\" MaxComp=\"0.25\"") +
                                   "</Instrument>"),
                           pcm16({100, 200, 300, -100, -200, -32768, 1, 2, 3, 4, 5, 6})));
    // The host rate of 48000 is below the sound's 96000, so the frames keep their rate and count.
    ASSERT_EQ(load(48000), 1);
    EXPECT_EQ(variant_, 0);
    const SoundEntry* s = kit_.soundAt(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Chan, 2);
    EXPECT_EQ(s->nSmp, 3);
    EXPECT_EQ(s->Rate, 96000);
    EXPECT_EQ(s->Offset1, 12);
    EXPECT_FLOAT_EQ(s->Vol, 0.5f);
    EXPECT_FLOAT_EQ(s->MaxComp, 0.25f);
    // 16-bit samples are divided by 32768, so -32768 becomes exactly -1.0f.
    EXPECT_EQ(channel(0, 0), (std::vector<float>{100 / 32768.f, 200 / 32768.f, 300 / 32768.f}));
    EXPECT_EQ(channel(0, 1), (std::vector<float>{-100 / 32768.f, -200 / 32768.f, -1.0f}));
    // The second version starts at byte 12, the seventh 16-bit sample, so its frames are 1, 2, 3
    // and 4, 5, 6.
    EXPECT_EQ(channel(0, 0, true), (std::vector<float>{1 / 32768.f, 2 / 32768.f, 3 / 32768.f}));
    EXPECT_EQ(channel(0, 1, true), (std::vector<float>{4 / 32768.f, 5 / 32768.f, 6 / 32768.f}));
    // Note 38 is the instrument's Midi value, so the lookup returns this sound.
    EXPECT_EQ(kit_.findSound(38, 100).sound, s);
}

TEST_F(KitLoad, MonoSoundPlaysIdenticalChannels)
{
    temp_.file("module/Boomforge-Content.bfg",
               contentFile(instDef("<Instrument Id=\"1\" Name=\"M\" Midi=\"38\">" +
                                   sound(1, "m.wav", 1, 2, 96000, 4) + "</Instrument>"),
                           pcm16({9, 9, 1000, -1000})));
    // Offset 4 skips the first two 16-bit samples (9, 9), leaving 1000 and -1000 as the two
    // frames.
    ASSERT_EQ(load(48000), 1);
    EXPECT_EQ(channel(0, 0), (std::vector<float>{1000 / 32768.f, -1000 / 32768.f}));
    // A mono sound gives channel 1 the same data as channel 0.
    EXPECT_EQ(channel(0, 1), channel(0, 0));
    // No second offset was given, so the sound has no second version.
    EXPECT_FALSE(kit_.soundAt(0)->hasSecondVersion());
}

TEST_F(KitLoad, EqualRatesShiftByOneFifthOfAFrame)
{
    temp_.file("module/Boomforge-Content.bfg",
               contentFile(instDef("<Instrument Id=\"1\" Name=\"M\" Midi=\"38\">" +
                                   sound(1, "m.wav", 1, 3, 48000, 0) + "</Instrument>"),
                           pcm16({1000, 2000, 3000})));
    // Equal rates are still run through the converter: 3 frames become 4, each a 0.8 to 0.2 blend
    // of a frame and the one after it, with silence past the end.
    ASSERT_EQ(load(48000.7), 1);  // the host rate counts as a whole number
    const SoundEntry* s = kit_.soundAt(0);
    EXPECT_EQ(s->nSmp, 4);
    EXPECT_EQ(s->Rate, 48000);
    const std::vector<float> out = channel(0, 0);
    const float in[] = {1000 / 32768.f, 2000 / 32768.f, 3000 / 32768.f, 0.0f};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(out[static_cast<size_t>(i)], 0.8f * in[i] + 0.2f * in[i + 1], 1e-6f) << i;
    // The added frame blends the silence after the last frame with more silence, giving exactly 0.
    EXPECT_EQ(out[3], 0.0f);
    EXPECT_EQ(channel(0, 1), out);
}

TEST_F(KitLoad, ConvertsCdRateIntoHostRate)
{
    std::vector<int16_t> ramp(44100);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<int16_t>(i % 20000);
    temp_.file("module/Boomforge-Content.bfg",
               contentFile(instDef("<Instrument Id=\"1\" Name=\"M\" Midi=\"38\">" +
                                   sound(1, "m.wav", 1, 44100, 44100, 0) + "</Instrument>"),
                           pcm16(ramp)));
    ASSERT_EQ(load(48000), 1);
    const SoundEntry* s = kit_.soundAt(0);
    // One second at 44100 becomes 48000 frames plus one more, as convertedLength gives for these
    // rates.
    EXPECT_EQ(s->nSmp, 48001);
    EXPECT_EQ(s->Rate, 48000);
    // out[i] interpolates the input at i * 0.91875.
    const std::vector<float> out = channel(0, 0);
    // The last output frame falls between the last input frame and the silence after it.
    const auto in = [&ramp](size_t k) { return k < ramp.size() ? ramp[k] : 0; };
    for (const size_t i : {size_t{0}, size_t{1}, size_t{7}, size_t{1000}, size_t{48000}}) {
        // The step is formed in float, as the converter's single-precision ratio is, then widened;
        // for i = 7, x is about 6.43, so k = 6 and f is about 0.43, a blend of the ramp values 6
        // and 7.
        const double x = static_cast<double>(i) * static_cast<double>(44100.0f / 48000.0f);
        const auto k = static_cast<size_t>(x);
        const double f = x - static_cast<double>(k);
        const double expected = ((1 - f) * in(k) + f * in(k + 1)) / 32768.0;
        EXPECT_NEAR(out[i], expected, 1e-5) << i;
    }
}

TEST_F(KitLoad, SoundsAboveHostRateStayUnconverted)
{
    temp_.file("module/Boomforge-Content.bfg",
               contentFile(instDef("<Instrument Id=\"1\" Name=\"M\" Midi=\"38\">" +
                                   sound(1, "m.wav", 1, 3, 44100, 0) + "</Instrument>"),
                           pcm16({1, 2, 3})));
    // A 44100 sound is above the 32000 host rate, so it keeps its 3 frames and its rate.
    ASSERT_EQ(load(32000), 1);
    EXPECT_EQ(kit_.soundAt(0)->nSmp, 3);
    EXPECT_EQ(kit_.soundAt(0)->Rate, 44100);
    EXPECT_EQ(channel(0, 0), (std::vector<float>{1 / 32768.f, 2 / 32768.f, 3 / 32768.f}));
}

TEST(RateConversion, LengthsAndRefusals)
{
    // The arguments are frames, sound rate and host rate; the upward cases come out one frame
    // above frames × host / sound: 44100 becomes 48001, 3 becomes 4, and 10 at 16 times up becomes
    // 161.
    EXPECT_EQ(convertedLength(44100, 44100, 48000), 48001);
    EXPECT_EQ(convertedLength(3, 48000, 48000), 4);
    // The single-precision ratio lies a little above 48000 / 44100.
    EXPECT_EQ(convertedLength(48000, 48000, 44100), 44100);
    EXPECT_EQ(convertedLength(0, 44100, 48000), -1);
    EXPECT_EQ(convertedLength(10, 0, 48000), -1);
    EXPECT_EQ(convertedLength(10, 1, 48000), -1);  // more than 16 times up
    EXPECT_EQ(convertedLength(10, 3000, 48000), 161);
    // 2000000000 frames at 12 times up would need about 24 billion frames.
    EXPECT_EQ(convertedLength(2000000000, 4000, 48000), -1);  // beyond int32
}

TEST_F(KitLoad, RepeatedOffsetsShareOneEntry)
{
    temp_.file("module/Boomforge-Content.bfg",
               contentFile(instDef("<Instrument Id=\"1\" Name=\"A\" Midi=\"38\">" +
                                   sound(1, "a.wav", 1, 2, 96000, 0) +
                                   "</Instrument>"
                                   "<Instrument Id=\"2\" Name=\"B\" Midi=\"40\">" +
                                   sound(1, "b.wav", 1, 2, 96000, 0) +
                                   sound(1, "c.wav", 1, 2, 96000, 4) + "</Instrument>"),
                           pcm16({1, 2, 3, 4})));
    // b.wav starts at the same offset as a.wav, so only c.wav adds a second entry and the shared
    // one keeps the first path seen.
    ASSERT_EQ(load(48000), 2);
    EXPECT_EQ(kit_.soundCount(), 2);
    EXPECT_EQ(kit_.soundAt(0)->Path, "a.wav");
    // The argument 1 selects B, the second instrument, whose Id attribute is 2.
    const InstrumentDef* b = kit_.instrumentById(1);
    ASSERT_EQ(b->layers[0].sounds.size(), 2u);
    EXPECT_EQ(b->layers[0].sounds[0], kit_.soundAt(0));
    EXPECT_EQ(kit_.instrumentById(0)->layers[0].sounds[0], kit_.soundAt(0));

    SoundEntry description;
    description.Offset = 4;
    // With only Offset set, 4 finds entry 1, and 2, where no sound starts, finds none.
    EXPECT_EQ(kit_.findSound(description), 1);
    description.Offset = 2;
    EXPECT_EQ(kit_.findSound(description), -1);
    // Indices outside 0 to soundCount() - 1 give a null pointer.
    EXPECT_EQ(kit_.soundAt(2), nullptr);
    EXPECT_EQ(kit_.soundAt(-1), nullptr);
}

TEST_F(KitLoad, OtherVersionsStillLoad)
{
    temp_.file("module/Boomforge-Content.bfg",
               contentFile(instDef("<Instrument Id=\"1\" Name=\"A\" Midi=\"38\"/>", "V=\"209\""),
                           pcm16({0})));
    // A definition carrying V="209" still loads, and version() reports that value.
    EXPECT_EQ(load(44100), 1);
    EXPECT_EQ(kit_.version(), 209);
}

struct PointerCase
{
    // Printed with each failure so the failing case can be told apart.
    const char* label;
    std::string content;   // @1: an existing folder, @2: another, @x: a missing one
    std::string expected;  // "module", "one" or "two"
};

class PointerFolders : public KitLoad, public testing::WithParamInterface<PointerCase>
{};

TEST_P(PointerFolders, ChooseTheContentFolder)
{
    const std::string one = temp_.folder("one");
    const std::string two = temp_.folder("two");
    std::string content = GetParam().content;
    const auto replace = [&content](const std::string& key, const std::string& value) {
        for (size_t at = content.find(key); at != std::string::npos; at = content.find(key))
            content.replace(at, key.size(), value);
    };
    // @1 lacks its trailing separator while @2 keeps it; the "one" cases still expect the path
    // with the separator, so contentFolder adds it.
    replace("@1", one.substr(0, one.size() - 1));  // without the separator
    replace("@2", two);
    // This path is never created, so it names a missing folder.
    replace("@x", temp_ / "missing");
    temp_.file("module/Boomforge-Settings.txt", content);
    const std::string expected = GetParam().expected == "module" ? module_
                                 : GetParam().expected == "one"  ? one
                                                                 : two;
    EXPECT_EQ(contentFolder(module_), expected) << GetParam().label;

    // The loader looks there.
    temp_.file(expected.substr(temp_.path().size()) + "Boomforge-IT-Content.bfg",
               test::namedKit("there"));
    // The IT file, variant 3, exists only in the chosen folder, so loading it shows the loader
    // read from there.
    EXPECT_EQ(load(44100), 1) << GetParam().label;
    EXPECT_EQ(variant_, 3);
    EXPECT_EQ(pieceName(), "there");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointerFolders,
    testing::Values(PointerCase{"line 2 quoted", "\"settings\"\r\nx \"@1\" y\r\n", "one"},
                    PointerCase{"line 2 wins over line 1", "@2\n\"@1\"\n", "one"},
                    PointerCase{"line 2 missing, line 1 whole", "@2\n\"@x\"\n", "two"},
                    PointerCase{"line 1 whole only", "@1", "one"},
                    PointerCase{"line 1 quoted is not whole", "\"@1\"\n", "module"},
                    PointerCase{"nothing usable", "\"@x\"\n\"@x\"\n", "module"},
                    PointerCase{"blank lines collapse", "@x\n\n\r\n\"@2\"", "two"}));

TEST_F(KitLoad, DevelopmentDefinitionsComeFirstWhenTheyDefinePieces)
{
    temp_.file("module/Boomforge-Content.bfg", test::namedKit("content"));
    developmentDefinitions_ =
        temp_.file("instdef.xml", instDef("<Instrument Id=\"1\" Name=\"dev\" Midi=\"36\"/>"));
    // The development file defines a piece, so it is loaded instead of the content file and
    // variant_ is -1.
    EXPECT_EQ(load(44100), 1);
    EXPECT_EQ(pieceName(), "dev");
    EXPECT_EQ(variant_, -1);
    EXPECT_EQ(kit_.developmentPath(), developmentDefinitions_);

    // Definitions without a piece give way to the content file.
    temp_.file("instdef.xml", instDef("<Instrument Midi=\"36\" Alias=\"37\"/>"));
    // This definition has a Midi and an Alias but no Id or Name, so it defines no piece and the
    // content file loads.
    EXPECT_EQ(load(44100), 1);
    EXPECT_EQ(pieceName(), "content");
    EXPECT_EQ(variant_, 0);
    EXPECT_EQ(kit_.aliasOf(37), -1);  // nothing of the development attempt remains
}

TEST_F(KitLoad, ResourceIsTheLastSource)
{
    // A resource name beginning with the separator names a file; on Linux that separator
    // begins the absolute path, on Windows it comes before the path.
    const std::string file = temp_.file("d.bin", test::namedKit("resource"));
    resourceName_ = file.front() == platform::kPathSeparator ? file : "\\" + file;
    // No content file exists in the module folder, so the named file is read as the resource and
    // variant_ is -1.
    EXPECT_EQ(load(96000), 1);
    EXPECT_EQ(variant_, -1);
    EXPECT_EQ(pieceName(), "resource");
    EXPECT_TRUE(kit_.soundAt(0)->hasSamples());

    // A content file that can be opened decides, even when it defines nothing.
    temp_.file("module/Boomforge-Content.bfg", "no marker here");
    // The content file opens, so the resource is not read even though the content file gives no
    // pieces.
    EXPECT_EQ(load(96000), 0);
    EXPECT_EQ(variant_, 0);
    EXPECT_EQ(kit_.soundCount(), 0);

    // The marker must leave at least one byte of data behind it in a resource.
    temp_.file("d.bin", contentFile(instDef("<Instrument Id=\"1\" Name=\"r\" Midi=\"36\"/>"), ""));
    // With the content file gone, load turns to the resource again, which now holds nothing after
    // its marker.
    std::filesystem::remove(platform::pathFromUtf8(module_ + "Boomforge-Content.bfg"));
    EXPECT_EQ(load(96000), 0);
}

TEST_F(KitLoad, NothingToLoadGivesAnEmptyKit)
{
    resourceName_ = "d.bin";  // the module as built carries no such resource
    // No content file, no development definitions and no such resource: load gives no pieces and
    // variant_ is -1.
    EXPECT_EQ(load(44100), 0);
    EXPECT_EQ(variant_, -1);
    EXPECT_EQ(kit_.soundCount(), 0);
    // In an empty kit, a lookup for note 36 finds no instrument and reports -1.
    EXPECT_EQ(kit_.findSound(36, 100).instrument, -1);
}

}  // namespace
}  // namespace bf
