// Content built by mkcontent, loaded through the plug-in's own loader at a host rate: the
// factory note mapping must find a sound for every piece at soft, medium and hard velocity.
#include "ContentView.h"
#include "FactoryMapping.h"
#include "content/KitContent.h"
#include "content/KitLibrary.h"
#include "kitimport/ContentBuilder.h"
#include "kitimport/PieceMap.h"
#include "tools/mkcontent/SyntheticKit.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace bf::kitimport::test {
using mkcontent::writeSyntheticKit;
namespace {

const char* const kPieceNames[] = {
    "Kick",        "Snare",          "Side-Stick", "Hi-Hat closed", "Hi-Hat half open",
    "Hi-Hat open", "HH pedal chick", "Tom Hi",     "Tom Mid",       "Tom Low",
    "Ride",        "Bell",           "Crash L",    "Crash R",       "Crash R choked",
    "China",       "Splash"};

// Builds the content file "Boomforge-Content.bfg" into `dir` from `kitFolder`.
void buildInto(const TempDir& dir, const std::string& kitFolder)
{
    PieceMap map;
    BuildReport report;
    std::string error;
    ASSERT_TRUE(parsePieceMap(defaultPieceMapText(), map, error)) << error;
    ASSERT_TRUE(buildContentFile(kitFolder, map, dir / "Boomforge-Content.bfg", {}, report, error))
        << error;
}

ContentSources folderSources(const TempDir& dir)
{
    ContentSources sources;
    sources.moduleFolder = dir.path().string() + "/";
    return sources;
}

// Every piece is named and placed as the factory mapping expects, and every main and alias
// note of that mapping plays its piece at velocities 1, 64 and 127.
void expectFactoryMappingPlays(KitContent& kit)
{
    const auto factory = factoryPieces();
    ASSERT_EQ(kit.instrumentCount(), kNumKitPieces);
    for (int k = 0; k < kNumKitPieces; ++k) {
        SCOPED_TRACE(kPieceNames[k]);
        const char* name = nullptr;
        int32_t note = -1;
        ASSERT_TRUE(kit.pieceName(k, name, note));
        EXPECT_STREQ(name, kPieceNames[k]);
        EXPECT_EQ(note, factory[k].main);
        std::vector<int> notes = factory[k].aliases;
        notes.push_back(factory[k].main);
        for (int n : notes) {
            for (int velocity : {1, 64, 127}) {
                const SoundPick pick = kit.findSound(n, velocity);
                EXPECT_EQ(pick.instrument, k) << "note " << n << " velocity " << velocity;
                ASSERT_NE(pick.sound, nullptr) << "note " << n << " velocity " << velocity;
                EXPECT_TRUE(pick.sound->hasSamples());
            }
        }
    }
    // What the plug-in writes as the kit's default mapping is the factory mapping itself.
    std::vector<float> values(kNumMappingValues, -1.0f);
    kit.exportNoteMapping(values, 0, kNumKitPieces, 2);
    for (int i = 0; i < kNumMappingValues; ++i) {
        EXPECT_EQ(values[i], kParameterTable[kParamMap1First + i].defaultValue) << "value " << i;
    }
}

TEST(LoadedContent, SyntheticKitPlaysTheFactoryMappingAt48kHz)
{
    TempDir dir;
    std::string error;
    ASSERT_TRUE(writeSyntheticKit(dir / "kit", error)) << error;
    buildInto(dir, dir / "kit");
    KitContent kit;
    int32_t variant = -1;
    ASSERT_EQ(kit.load(48000.0, variant, folderSources(dir)), kNumKitPieces);
    EXPECT_EQ(variant, 0);
    EXPECT_EQ(kit.version(), 210);
    expectFactoryMappingPlays(kit);

    for (int32_t i = 0; i < kit.soundCount(); ++i) {
        const SoundEntry* sound = kit.soundAt(i);
        EXPECT_EQ(sound->Rate, 48000);
        EXPECT_EQ(sound->Offset1 >= 0, sound->hasSecondVersion()) << i;
    }
    for (int k = 0; k < kNumKitPieces; ++k) {
        EXPECT_GE(kit.mixerChannel(k), 1);
        EXPECT_LE(kit.mixerChannel(k), kNumMixerChannels);
    }

    // With the pedal split switched on (controller 4 over 0..127), the open hi-hat's note
    // plays the open, half-open or closed piece by the pedal position.
    const int openNote = factoryPieces()[5].main;
    kit.hiHatSetting(0, 1.0f);
    kit.hiHatSetting(1, 4.0f);
    kit.hiHatSetting(2, 0.0f);
    kit.hiHatSetting(3, 127.0f);
    const struct
    {
        int pedal, instrument;
    } positions[] = {{0, 5}, {60, 4}, {127, 3}};
    for (const auto& p : positions) {
        kit.controllerChange(4, p.pedal);
        EXPECT_EQ(kit.findSound(openNote, 100).instrument, p.instrument) << p.pedal;
    }
}

// The loader passes over the kit attributes; the kit list reads them.
TEST(LoadedContent, NamedKitPlaysLikeTheUnnamedOneAndIsListedByItsName)
{
    TempDir dir;
    std::string error;
    ASSERT_TRUE(writeSyntheticKit(dir / "kit", error)) << error;
    PieceMap map;
    ASSERT_TRUE(parsePieceMap(
        "kit name=\"Synthetic\" licence=\"CC0\"\n" + std::string(defaultPieceMapText()), map,
        error))
        << error;
    BuildReport report;
    std::filesystem::create_directories(dir.path() / "Kits");
    ASSERT_TRUE(
        buildContentFile(dir / "kit", map, dir / "Kits/Synthetic-Kit.bfg", {}, report, error))
        << error;
    buildInto(dir, dir / "kit");

    ContentSources sources = folderSources(dir);
    sources.kit = "synthetic";
    KitContent kit;
    int32_t variant = -1;
    ASSERT_EQ(kit.load(48000.0, variant, sources), kNumKitPieces);
    expectFactoryMappingPlays(kit);
    const std::vector<bf::KitInfo> kits = listKits(sources.moduleFolder);
    ASSERT_EQ(kits.size(), 2u);
    EXPECT_TRUE(kits[0].isDefault);
    EXPECT_NE(kits[0].source.find("Synthetic test kit"), std::string::npos);  // the comment
    EXPECT_EQ(kits[1].name, "Synthetic");
    EXPECT_EQ(kits[1].source, "Hydrogen drum kit \"Synthetic test kit\" by mkcontent");
    EXPECT_EQ(kits[1].licence, "CC0");
}

TEST(LoadedContent, ForzeeStereoPlaysTheFactoryMappingAt48kHz)
{
    const std::string kitFolder = "/usr/share/hydrogen/data/drumkits/ForzeeStereo";
    if (!std::filesystem::exists(kitFolder + "/drumkit.xml")) {
        GTEST_SKIP() << "hydrogen-drumkits is not installed";
    }
    TempDir dir;
    buildInto(dir, kitFolder);
    KitContent kit;
    int32_t variant = -1;
    ASSERT_EQ(kit.load(48000.0, variant, folderSources(dir)), kNumKitPieces);
    EXPECT_EQ(kit.version(), 210);
    expectFactoryMappingPlays(kit);
}

}  // namespace
}  // namespace bf::kitimport::test
