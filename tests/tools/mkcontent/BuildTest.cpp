// Content files built from the synthetic kit with the built-in map: layout, definitions and
// sample data read back without the plug-in's loader.
#include "ContentView.h"
#include "FactoryMapping.h"
#include "kitimport/AudioFile.h"
#include "kitimport/ContentBuilder.h"
#include "kitimport/PieceMap.h"
#include "tools/mkcontent/SyntheticKit.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace bf::kitimport::test {
using mkcontent::writeSyntheticKit;
namespace {

const std::vector<std::string> kPieceNames = {
    "Kick",        "Snare",          "Side-Stick", "Hi-Hat closed", "Hi-Hat half open",
    "Hi-Hat open", "HH pedal chick", "Tom Hi",     "Tom Mid",       "Tom Low",
    "Ride",        "Bell",           "Crash L",    "Crash R",       "Crash R choked",
    "China",       "Splash"};

class SyntheticBuild : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir_ = new TempDir();
        std::string error;
        ASSERT_TRUE(writeSyntheticKit(kit(), error)) << error;
        ASSERT_TRUE(parsePieceMap(defaultPieceMapText(), map_, error)) << error;
        ASSERT_TRUE(buildContentFile(kit(), map_, output(), {}, report_, error)) << error;
        ASSERT_TRUE(readContent(output(), view_, error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string kit() { return *dir_ / "kit"; }
    static std::string output() { return *dir_ / "Boomforge-Content.bfg"; }

    static TempDir* dir_;
    static PieceMap map_;
    static BuildReport report_;
    static ContentView view_;
};

TempDir* SyntheticBuild::dir_ = nullptr;
PieceMap SyntheticBuild::map_;
BuildReport SyntheticBuild::report_;
ContentView SyntheticBuild::view_;

TEST_F(SyntheticBuild, FileIsDefinitionsThenMarkerThenSampleBlock)
{
    // The loader finds the marker by searching: the text before it must not contain its bytes.
    const auto text =
        std::vector<uint8_t>(view_.bytes.begin(), view_.bytes.begin() + view_.markerAt);
    EXPECT_EQ(std::count(text.begin(), text.end(), 1), 0);
    EXPECT_EQ(std::count(text.begin(), text.end(), 2), 0);
    EXPECT_EQ(view_.markerAt, report_.xmlBytes);
    EXPECT_EQ(view_.blockSize(), report_.dataBytes);
    EXPECT_EQ(view_.bytes.size(), report_.fileBytes);
    EXPECT_EQ(view_.rootAttributes["V"], "210");
    EXPECT_EQ(view_.rootAttributes["FromFile"], "0");
}

TEST_F(SyntheticBuild, SoundsTileTheSampleBlockInTableOrder)
{
    // Table order is the order of first appearance; repeated offsets are shared entries.
    std::map<int64_t, SoundView> seen;
    int64_t next = 0;
    for (const auto& instrument : view_.instruments) {
        for (const auto& sound : instrument.sounds) {
            SCOPED_TRACE(instrument.name + " / " + sound.path);
            EXPECT_TRUE(sound.channels == 1 || sound.channels == 2);
            EXPECT_EQ(sound.rate, 44100);
            EXPECT_GT(sound.frames, 0);
            EXPECT_GT(sound.vol, 0.0);
            const auto known = seen.find(sound.offset);
            if (known != seen.end()) {
                EXPECT_EQ(known->second.frames, sound.frames);
                EXPECT_EQ(known->second.offset1, sound.offset1);
                continue;
            }
            seen[sound.offset] = sound;
            const int64_t bytes = sound.frames * sound.channels * 2;
            EXPECT_EQ(sound.offset, next);
            next += bytes;
            if (sound.offset1 >= 0) {
                EXPECT_EQ(sound.offset1, next);
                next += bytes;
            } else {
                EXPECT_EQ(sound.offset1, -1);
            }
        }
    }
    EXPECT_EQ(next, static_cast<int64_t>(view_.blockSize()));
    EXPECT_EQ(seen.size(), report_.sounds);
}

TEST_F(SyntheticBuild, PiecesCarryTheFactoryNotesOnThirteenChannels)
{
    const auto factory = factoryPieces();
    ASSERT_EQ(view_.instruments.size(), kPieceNames.size());
    std::set<std::pair<int, int>> expectedAliases;
    std::set<int> mixers;
    for (size_t k = 0; k < kPieceNames.size(); ++k) {
        const InstrumentView& piece = view_.instruments[k];
        SCOPED_TRACE(kPieceNames[k]);
        EXPECT_EQ(piece.id, static_cast<int>(k + 1));
        EXPECT_EQ(piece.name, kPieceNames[k]);
        EXPECT_EQ(piece.midi, factory[k].main);
        for (int alias : factory[k].aliases) {
            expectedAliases.emplace(factory[k].main, alias);
        }
        EXPECT_GE(piece.mixer, 1);
        EXPECT_LE(piece.mixer, 13);
        mixers.insert(piece.mixer);
        // Exactly the pieces on channels whose blend is on by default have second versions.
        for (const auto& sound : piece.sounds) {
            EXPECT_EQ(sound.offset1 >= 0, blendOnByDefault(piece.mixer)) << sound.path;
        }
    }
    EXPECT_EQ(mixers.size(), 13u);
    const std::set<std::pair<int, int>> aliases(view_.aliases.begin(), view_.aliases.end());
    EXPECT_EQ(aliases, expectedAliases);
    EXPECT_EQ(view_.aliases.size(), expectedAliases.size());
}

TEST_F(SyntheticBuild, HiHatSplitsOnTheSixthPieceAndClosingStopsTheOpenOnes)
{
    const InstrumentView& open = view_.instruments[5];
    EXPECT_EQ(open.name, "Hi-Hat open");
    EXPECT_EQ(open.splitCC, 4);
    ASSERT_EQ(open.ccs.size(), 2u);
    EXPECT_LT(open.ccs[0], open.ccs[1]);
    // Pedal up (low values) plays the open hat, pedal down the closed one.
    EXPECT_EQ(open.ccd, (std::vector<int>{6, 5, 4}));
    EXPECT_EQ(view_.byName("Hi-Hat closed")->mutes, "5+6");
    EXPECT_EQ(view_.byName("HH pedal chick")->mutes, "5+6");
    for (int id : {4, 5, 6, 7}) {
        EXPECT_FALSE(view_.instruments[id - 1].poly) << id;
    }
}

TEST_F(SyntheticBuild, ChokedCrashIsAShortenedCrashThatStopsIt)
{
    const InstrumentView* crash = view_.byName("Crash R");
    const InstrumentView* choked = view_.byName("Crash R choked");
    ASSERT_TRUE(crash && choked);
    EXPECT_EQ(choked->mutes, "14");
    EXPECT_FALSE(choked->poly);
    ASSERT_EQ(choked->sounds.size(), crash->sounds.size());
    for (size_t i = 0; i < crash->sounds.size(); ++i) {
        EXPECT_EQ(choked->sounds[i].path, crash->sounds[i].path);
        EXPECT_NE(choked->sounds[i].offset, crash->sounds[i].offset);
        // Cut at 0.45 s (the tail trim may take a little more of the faded end) ...
        EXPECT_LE(choked->sounds[i].frames, 19845);
        EXPECT_GE(choked->sounds[i].frames, 17640);
        EXPECT_LT(choked->sounds[i].frames, crash->sounds[i].frames);
        // ... fading to silence, while the first 0.1 s are the crash itself.
        const auto plain = view_.samples(crash->sounds[i], 0);
        const auto shaped = view_.samples(choked->sounds[i], 0);
        const double lsb = choked->sounds[i].vol / 32768.0 + crash->sounds[i].vol / 32768.0;
        for (size_t f = 0; f < 4410; ++f) {
            ASSERT_NEAR(shaped[f] * choked->sounds[i].vol, plain[f] * crash->sounds[i].vol,
                        1.5 * lsb)
                << f;
        }
        EXPECT_LE(std::fabs(shaped.back() * choked->sounds[i].vol), 2 * lsb);
    }
}

TEST_F(SyntheticBuild, VelocityLayersComeFromTheKitLayers)
{
    // The synthetic kick has three layers (max 1/3, 2/3, 1) and two recordings in the second.
    const InstrumentView& kick = view_.instruments[0];
    EXPECT_EQ(kick.layerTops, (std::vector<int>{42, 85}));
    std::vector<int> perGroup(3, 0);
    for (const auto& sound : kick.sounds) {
        ASSERT_GE(sound.group, 1);
        ASSERT_LE(sound.group, 3);
        ++perGroup[sound.group - 1];
    }
    EXPECT_EQ(perGroup, (std::vector<int>{1, 2, 1}));
    for (const auto& piece : view_.instruments) {
        SCOPED_TRACE(piece.name);
        const size_t layers = piece.layerTops.size() + 1;
        for (size_t k = 0; k < piece.layerTops.size(); ++k) {
            EXPECT_GE(piece.layerTops[k], k == 0 ? 1 : piece.layerTops[k - 1] + 1);
            EXPECT_LE(piece.layerTops[k], 126);
        }
        std::set<int> groups;
        for (const auto& sound : piece.sounds) {
            groups.insert(sound.group);
        }
        EXPECT_EQ(groups.size(), layers);  // no empty layer, no group beyond the layers
    }
}

// Sounds stored without resampling: the decoded values times Vol must give back the recording
// times its playback gain (instrument gain 0.8 and the map's kit level), channel by channel.
TEST_F(SyntheticBuild, StoredSamplesTimesVolReproduceTheRecording)
{
    struct Case
    {
        const char* piece;
        const char* file;
        int channels;
    };
    for (const Case& c : {Case{"Side-Stick", "Rim_Click-0a.wav", 1},
                          Case{"Hi-Hat closed", "Hi-Hat_Closed-1a.wav", 2}}) {
        SCOPED_TRACE(c.piece);
        const InstrumentView* piece = view_.byName(c.piece);
        ASSERT_NE(piece, nullptr);
        const auto sound = std::find_if(piece->sounds.begin(), piece->sounds.end(),
                                        [&](const SoundView& s) { return s.path == c.file; });
        ASSERT_NE(sound, piece->sounds.end());
        ASSERT_EQ(sound->channels, c.channels);
        AudioBuffer source;
        std::string error;
        ASSERT_TRUE(readAudioFile(*dir_ / ("kit/" + std::string(c.file)), source, error));
        ASSERT_EQ(static_cast<size_t>(sound->frames), source.frames());
        const double playGain = 0.8 * std::pow(10.0, report_.kitGainDb / 20.0);
        const double lsb = sound->vol / 32768.0;
        for (int ch = 0; ch < c.channels; ++ch) {
            const auto stored = view_.samples(*sound, ch);
            // The last quarter fades out (the recording ends while still sounding).
            double worst = 0.0;
            for (size_t i = 0; i < stored.size() * 3 / 4; ++i) {
                worst = std::max(
                    worst, std::fabs(stored[i] * sound->vol - source.channels[ch][i] * playGain));
            }
            EXPECT_LE(worst, 1.5 * lsb) << "channel " << ch;
        }
    }
}

// The built-in map calibrates the kit's gain: its loudest hit, as the plug-in plays it at
// velocity 127 (stored values times Vol), peaks where the map says.
TEST_F(SyntheticBuild, LoudestHitPlaysAtTheMapsPeak)
{
    ASSERT_TRUE(map_.hasPeak);
    double loudest = 0.0;
    for (const auto& instrument : view_.instruments) {
        for (const auto& sound : instrument.sounds) {
            for (int ch = 0; ch < sound.channels; ++ch) {
                for (const float v : view_.samples(sound, ch))
                    loudest = std::max(loudest, std::fabs(v) * sound.vol);
            }
        }
    }
    EXPECT_NEAR(20.0 * std::log10(loudest), map_.peakDb, 0.05);
    EXPECT_NEAR(report_.loudestDb, map_.peakDb, 1e-9);
}

TEST_F(SyntheticBuild, SecondVersionIsTheSameHitCompressed)
{
    // The compressor holds the attack down and its make-up gain lifts the ring: relative to
    // its peak, the second version's decay is louder than the first version's.
    const InstrumentView* snare = view_.byName("Snare");
    ASSERT_NE(snare, nullptr);
    const SoundView& loudest = snare->sounds.back();
    ASSERT_GE(loudest.offset1, 0);
    auto ringToPeakDb = [&](bool second) {
        const auto v = view_.samples(loudest, 0, second);
        double peak = 0, sum = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            peak = std::max(peak, static_cast<double>(std::fabs(v[i])));
            sum += i >= v.size() / 2 && i < v.size() * 3 / 4 ? static_cast<double>(v[i]) * v[i] : 0;
        }
        return 10 * std::log10(sum / (v.size() / 4)) - 20 * std::log10(peak);
    };
    EXPECT_GT(ringToPeakDb(true), ringToPeakDb(false) + 4);
    EXPECT_DOUBLE_EQ(loudest.maxComp, 1.0);
}

TEST(ContentBuild, IsByteIdenticalWhateverTheThreadCount)
{
    TempDir dir;
    std::string error;
    ASSERT_TRUE(writeSyntheticKit(dir / "kit", error)) << error;
    PieceMap map;
    ASSERT_TRUE(parsePieceMap(defaultPieceMapText(), map, error)) << error;
    BuildReport report;
    BuildOptions one, three;
    one.threads = 1;
    three.threads = 3;
    ASSERT_TRUE(buildContentFile(dir / "kit", map, dir / "a.bfg", one, report, error)) << error;
    ASSERT_TRUE(buildContentFile(dir / "kit", map, dir / "b.bfg", three, report, error)) << error;
    const auto a = readBytes(dir / "a.bfg");
    EXPECT_GT(a.size(), 100000u);
    EXPECT_TRUE(a == readBytes(dir / "b.bfg"));
}

// A map that names its kit adds the kit attributes to the root of the definitions and
// changes nothing else: without a name the file is what earlier builds wrote.
TEST(ContentBuild, NamedKitAddsOnlyItsRootAttributes)
{
    TempDir dir;
    std::string error;
    ASSERT_TRUE(writeSyntheticKit(dir / "kit", error)) << error;
    PieceMap plain, named;
    ASSERT_TRUE(parsePieceMap(defaultPieceMapText(), plain, error)) << error;
    ASSERT_TRUE(parsePieceMap("kit name=\"Test <Kit>\"\n" + std::string(defaultPieceMapText()),
                              named, error))
        << error;
    BuildReport report;
    ASSERT_TRUE(buildContentFile(dir / "kit", plain, dir / "a.bfg", {}, report, error)) << error;
    ASSERT_TRUE(buildContentFile(dir / "kit", named, dir / "b.bfg", {}, report, error)) << error;
    ContentView a, b;
    ASSERT_TRUE(readContent(dir / "a.bfg", a, error)) << error;
    ASSERT_TRUE(readContent(dir / "b.bfg", b, error)) << error;
    EXPECT_EQ(a.rootAttributes.size(), 2u);  // V and FromFile
    EXPECT_EQ(b.rootAttributes["Kit"], "Test <Kit>");
    // Source and licence default to what drumkit.xml says.
    EXPECT_EQ(b.rootAttributes["Source"], "Hydrogen drum kit \"Synthetic test kit\" by mkcontent");
    EXPECT_EQ(b.rootAttributes["Licence"], "Public domain");
    const std::string added =
        " Kit=\"Test &lt;Kit&gt;\" Source=\"Hydrogen drum kit &quot;Synthetic test kit&quot; by "
        "mkcontent\" Licence=\"Public domain\"";
    std::string bytesB(b.bytes.begin(), b.bytes.end());
    const size_t at = bytesB.find(added);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(bytesB.erase(at, added.size()), std::string(a.bytes.begin(), a.bytes.end()));
}

TEST(ContentBuild, FilesOfAPieceChooseItsRecordings)
{
    TempDir dir;
    std::string error;
    ASSERT_TRUE(writeSyntheticKit(dir / "kit", error)) << error;
    PieceMap map;
    ASSERT_TRUE(
        parsePieceMap("piece Kick mixer=1 notes=36 src=Kick files=Kick-2a.wav,Kick-0a.wav\n"
                      "piece Snare mixer=2 notes=38 src=Snare\n",
                      map, error))
        << error;
    BuildReport report;
    ASSERT_TRUE(buildContentFile(dir / "kit", map, dir / "k.bfg", {}, report, error)) << error;
    ContentView view;
    ASSERT_TRUE(readContent(dir / "k.bfg", view, error)) << error;
    const InstrumentView* kick = view.byName("Kick");
    ASSERT_NE(kick, nullptr);
    ASSERT_EQ(kick->sounds.size(), 2u);
    // Layers keep their velocity ranges: the soft recording is layer 1, the hard one layer 2.
    EXPECT_EQ(kick->layerTops, (std::vector<int>{42}));
    EXPECT_EQ(kick->sounds[0].path, "Kick-0a.wav");
    EXPECT_EQ(kick->sounds[1].path, "Kick-2a.wav");
    EXPECT_EQ(view.byName("Snare")->sounds.size(), 3u);

    ASSERT_TRUE(
        parsePieceMap("piece Kick mixer=1 notes=36 src=Kick files=Kick-9z.wav\n", map, error));
    EXPECT_FALSE(buildContentFile(dir / "kit", map, dir / "x.bfg", {}, report, error));
    EXPECT_NE(error.find("piece \"Kick\": instrument \"Kick (synthetic)\" has no layer with the "
                         "file Kick-9z.wav"),
              std::string::npos)
        << error;
}

}  // namespace
}  // namespace bf::kitimport::test
