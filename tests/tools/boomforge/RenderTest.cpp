// Rendering through the real plug-in bundle, loaded through host/ as a DAW loads it. The kit is
// a development kit (definitions plus wave files) in a temporary folder named by
// $BFORG_DEV_DIR, so no installed content is needed.
#include "tests/content/ContentFixture.h"
#include "tests/support/DevelopmentFolder.h"
#include "tests/support/GrooveFixture.h"
#include "tools/boomforge/Cli.h"
#include "tools/boomforge/Renderer.h"
#include "tools/boomforge/Smf.h"
#include "tools/boomforge/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace bf::tool {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::ScratchFolder;
using test::writeDevelopmentKit;

// The built plug-in bundle's path and the development kit's kick level, both supplied by the build
// and the test support.
constexpr const char* kBundle = BF_BUNDLE_PATH;
constexpr float kLevel = test::kKickLevel;

// A standard MIDI file with the kick at `seconds` (120 bpm, 480 ticks per quarter).
std::string writeKickFile(const std::string& folder, double seconds)
{
    // At 120 bpm and 480 ticks per quarter, one second is 960 ticks, so 0.5 s is tick 480. 0x99
    // and 0x89 are note-on and note-off on MIDI channel 10, and the off follows 240 ticks (0.25 s)
    // later.
    const auto tick = static_cast<uint32_t>(seconds * 960.0);
    const std::vector<uint8_t> bytes =
        writeSmf(480, 120.0, "kick", {{tick, 0x99, 36, 127}, {tick + 240, 0x89, 36, 0}});
    const std::string path = folder + "/kick.mid";
    std::string error;
    EXPECT_TRUE(writeSmfFile(path, bytes, error)) << error;
    return path;
}

float defaultGain()
{
    // "vol1" 0.77 and "global volume" 0.788385, both above the unity point 0.725.
    const float volume = (0.77f - 0.725f) / 0.275f + 1.0f;
    // Above unity each control scales as 1 + (value − 0.725) / 0.275: 0.77 gives about 1.164 and
    // 0.788385 about 1.230, so the product is about 1.432.
    const float master = (0.788385f - 0.725f) / 0.275f + 1.0f;
    return volume * master;
}

TEST(Render, AHitStartsAtItsSampleThroughTheBundle)
{
    ScratchFolder folder;
    writeDevelopmentKit(folder.path());
    // Points BFORG_DEV_DIR at the scratch folder, so the plug-in reads the kit just written there.
    ScopedEnv dev("BFORG_DEV_DIR", folder.path().c_str());

    SmfSong song;
    std::string error;
    ASSERT_TRUE(readSmfFile(writeKickFile(folder.path(), 0.5), 0.0, song, error)) << error;
    RenderSettings settings;
    settings.sampleRate = 48000.0;
    settings.block = 100;  // the hit falls inside a block
    settings.tail = 0.1;
    Renderer renderer;
    // open loads the bundle as a host would; the development kit has one piece.
    ASSERT_TRUE(renderer.open(kBundle, settings, error)) << error;
    EXPECT_EQ(renderer.pieceCount(), 1);

    std::vector<float> left, right;
    ASSERT_TRUE(renderer.render(
        song,
        [&](const float* l, const float* r, int32_t n) {
            left.insert(left.end(), l, l + n);
            right.insert(right.end(), r, r + n);
            return true;
        },
        nullptr, error))
        << error;
    // 0.5 s at 48 kHz is frame 24000, and the checks below read 4800 frames (0.1 s) from there.
    ASSERT_GE(left.size(), 24000u + 4800u);
    const float expected = kLevel * defaultGain();
    // Every frame before the hit must be exactly zero, so a start that is early by even one sample
    // fails.
    for (size_t i = 0; i < 24000; ++i)
        ASSERT_EQ(left[i], 0.0f) << i;
    // At the hit, and 4799 frames later, both channels carry the kit's level times defaultGain.
    EXPECT_NEAR(left[24000], expected, 1e-4f);
    EXPECT_NEAR(right[24000], expected, 1e-4f);
    EXPECT_NEAR(left[24000 + 4799], expected, 1e-4f);
}

// The kick with three alternative recordings of different levels, each 441 frames long.
void writeAlternativesKit(const std::string& folder)
{
    const float levels[3] = {0.1f, 0.2f, 0.3f};
    std::ofstream xml(folder + "/instdef.xml");
    xml << "<InstDef V=\"210\" FromFile=\"1\" Path=\"" << folder << "/\" Path1=\"" << folder
        << "/\">\n<Instrument Id=\"1\" Midi=\"36\" Mixer=\"1\" Name=\"Kick\" Poly=\"1\">\n";
    for (int i = 0; i < 3; ++i) {
        const std::string name = "kick" + std::to_string(i) + ".wav";
        // 441 frames at 44100 Hz is 10 ms.
        test::writeMonoWave(folder + "/" + name, 441, levels[i]);
        xml << "<Sound Group=\"1\" Path=\"" << name
            << "\" Chan=\"1\" nSmp=\"0\" Rate=\"44100\" Offset=\"0\" Offset1=\"-1\"/>\n";
    }
    xml << "</Instrument>\n</InstDef>\n";
}

// The same seed picks the same recordings hit after hit, bit for bit; another seed picks
// others.
TEST(Render, TheSameSeedRendersTheSameSamples)
{
    ScratchFolder folder;
    writeAlternativesKit(folder.path());
    ScopedEnv dev("BFORG_DEV_DIR", folder.path().c_str());
    std::vector<SmfOut> events;
    // The last hit is at 23 × 48 = 1104 ticks, 1.15 s in.
    for (uint32_t i = 0; i < 24; ++i)
        events.push_back({i * 48, 0x99, 36, 100});  // every 1/20 s at 120 bpm
    const std::string path = folder.path() + "/kicks.mid";
    std::string error;
    ASSERT_TRUE(writeSmfFile(path, writeSmf(480, 120.0, "kicks", events), error)) << error;
    SmfSong song;
    ASSERT_TRUE(readSmfFile(path, 0.0, song, error)) << error;

    // Each render uses a fresh Renderer, so nothing carries over from one render to the next; only
    // the seed differs.
    const auto render = [&](uint32_t seed) {
        RenderSettings settings;
        settings.tail = 0.1;
        settings.seeded = true;
        settings.seed = seed;
        Renderer renderer;
        std::vector<float> left;
        EXPECT_TRUE(renderer.open(kBundle, settings, error)) << error;
        EXPECT_TRUE(renderer.render(
            song,
            [&](const float* l, const float*, int32_t n) {
                left.insert(left.end(), l, l + n);
                return true;
            },
            nullptr, error))
            << error;
        return left;
    };
    const std::vector<float> first = render(7);
    ASSERT_GT(first.size(), 48000u);
    // The same seed must give identical samples. A different seed must change at least one pick
    // among the 24 hits, which shows up as a different level.
    EXPECT_EQ(render(7), first);
    EXPECT_NE(render(8), first);
}

TEST(Render, TheCommandWritesAStereoWaveOfTheDemo)
{
    ScratchFolder folder;
    writeDevelopmentKit(folder.path());
    ScopedEnv dev("BFORG_DEV_DIR", folder.path().c_str());
    const std::string midi = folder.path() + "/demo.mid";
    const std::string wav = folder.path() + "/demo.wav";
    std::ostringstream out, err;
    // demo-midi writes the song that is rendered next. The counts given to parseArguments, 3 and
    // 11, must match the arrays.
    const char* demoArgs[] = {"boomforge", "demo-midi", midi.c_str()};
    ASSERT_EQ(runCommand(parseArguments(3, demoArgs), out, err), 0) << err.str();
    const char* renderArgs[] = {"boomforge", "render",   midi.c_str(), "-o",
                                wav.c_str(), "--bundle", kBundle,      "--bits",
                                "32",        "--rate",   "44100"};
    ASSERT_EQ(runCommand(parseArguments(11, renderArgs), out, err), 0) << err.str();
    // The summary reports the peak and, since this is a 32-bit float file, the number of samples
    // above full scale as kept.
    EXPECT_NE(out.str().find("peak"), std::string::npos);
    EXPECT_NE(out.str().find(", 0 samples above full scale (kept) ("), std::string::npos)
        << out.str();

    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 44100);
    std::vector<float> samples(static_cast<size_t>(info.frames) * 2);
    EXPECT_EQ(sf_readf_float(file, samples.data(), info.frames), info.frames);
    sf_close(file);
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 1.0f);
    // Eight bars at 112 bpm and the ring-out of the last hit.
    EXPECT_GT(info.frames, 44100 * 17);
}

// Beyond full scale: a 16-bit file clips and counts, a float file keeps the values.
TEST(Render, WaveFilesClipOrKeepWhatLiesBeyondFullScale)
{
    ScratchFolder folder;
    // Three of the eight values lie beyond ±1 (1.5, -2.0, 1.25). Exactly 1.0 and -1.0 are not
    // counted, and the peak is |−2.0|.
    const float left[4] = {0.5f, 1.5f, -2.0f, 1.0f};
    const float right[4] = {0.25f, -1.0f, 1.25f, 0.0f};
    for (const int32_t bits : {16, 32}) {
        const std::string path = folder.path() + "/over" + std::to_string(bits) + ".wav";
        WavWriter wav;
        std::string error;
        ASSERT_TRUE(wav.open(path, 48000, bits, error)) << error;
        ASSERT_TRUE(wav.write(left, right, 4));
        ASSERT_TRUE(wav.close());
        EXPECT_EQ(wav.overFullScale(), 3) << bits;
        EXPECT_EQ(wav.peak(), 2.0f);

        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr);
        std::vector<float> samples(8);
        EXPECT_EQ(sf_readf_float(file, samples.data(), 4), 4);
        sf_close(file);
        // The frames come back interleaved, left then right. The float file keeps every value as
        // written.
        if (bits == 32) {
            EXPECT_EQ(samples,
                      (std::vector<float>{0.5f, 0.25f, 1.5f, -1.0f, -2.0f, 1.25f, 1.0f, 0.0f}));
        } else {
            // In the 16-bit file, left 1.5 (index 2), left −2.0 (index 4) and right 1.25 (index 5)
            // come back clipped to ±1.
            EXPECT_NEAR(samples[2], 1.0f, 1e-4f);
            EXPECT_NEAR(samples[4], -1.0f, 1e-4f);
            EXPECT_NEAR(samples[5], 1.0f, 1e-4f);
        }
    }
}

// Blocks of odd sizes, far more frames than one gathered write holds: the file has every
// frame in order, and the frame count covers the last, partial piece written on close.
TEST(Render, WaveFilesKeepEveryFrameOfManyBlocks)
{
    ScratchFolder folder;
    const std::string path = folder.path() + "/blocks.wav";
    WavWriter wav;
    std::string error;
    ASSERT_TRUE(wav.open(path, 48000, 32, error)) << error;
    std::vector<float> left, right;
    int64_t total = 0;
    for (int32_t block = 0; total < 100'000; ++block) {
        // Every seventh block is empty and the others range from 1 to 4099 frames, so zero-length
        // writes and sizes that straddle the gathered writes are both exercised.
        const int32_t frames = block % 7 == 0 ? 0 : 1 + (block * 997) % 4099;
        left.resize(static_cast<size_t>(frames));
        right.resize(static_cast<size_t>(frames));
        for (int32_t i = 0; i < frames; ++i) {
            // Each sample encodes its frame index, so lost or reordered frames show. The reader
            // compares with == because it computes the very same float.
            left[static_cast<size_t>(i)] = static_cast<float>(total + i) * 1.0e-6f;
            right[static_cast<size_t>(i)] = -static_cast<float>(total + i) * 1.0e-6f;
        }
        ASSERT_TRUE(wav.write(left.data(), right.data(), frames));
        total += frames;
    }
    ASSERT_TRUE(wav.close());
    // frames() must count every frame written, including those written out by close.
    EXPECT_EQ(wav.frames(), total);

    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    std::vector<float> samples(2 * static_cast<size_t>(total));
    EXPECT_EQ(sf_readf_float(file, samples.data(), total), total);
    sf_close(file);
    EXPECT_EQ(info.frames, total);
    for (int64_t i = 0; i < total; ++i) {
        ASSERT_EQ(samples[2 * static_cast<size_t>(i)], static_cast<float>(i) * 1.0e-6f) << i;
        ASSERT_EQ(samples[2 * static_cast<size_t>(i) + 1], -static_cast<float>(i) * 1.0e-6f);
    }
}

// render --groove: the plug-in's groove player, started by the same messages as its editor
// sends, plays the developer folder's groove; the tool's look-ups use the same folder.
TEST(Render, TheGrooveCommandPlaysTheGroovePlayer)
{
    ScratchFolder folder;
    writeDevelopmentKit(folder.path(), 441);
    test::GrooveFixture fixture;
    // One groove of two kicks at 0.0 and 0.375, offsets in bars as the onsets show, each lasting
    // 0.05.
    fixture.groove({{36, 127, 0.0, 0.05}, {36, 127, 0.375, 0.05}});
    const std::string catalogue = fixture.catalogue();
    // The catalogue and the MIDI block go into the developer folder, which the plug-in reads
    // through BFORG_DEV_DIR and the tool through --library.
    std::ofstream(folder.path() + "/gd.bin", std::ios::binary) << catalogue;
    std::ofstream(folder.path() + "/gr.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(fixture.block().data()),
               static_cast<std::streamsize>(fixture.block().size()));
    ScopedEnv dev("BFORG_DEV_DIR", folder.path().c_str());

    const std::string wav = folder.path() + "/groove.wav";
    const char* args[] = {"boomforge", "render",    "--groove",  "1/1/1",
                          "--bars",    "3",         "--tempo",   "90",
                          "-o",        wav.c_str(), "--bundle",  kBundle,
                          "--bits",    "32",        "--library", folder.path().c_str()};
    std::ostringstream out, err;
    // 16 is the number of entries in args.
    ASSERT_EQ(runCommand(parseArguments(16, args), out, err), 0) << err.str();
    EXPECT_NE(out.str().find("3 bars at 90 bpm"), std::string::npos) << out.str();

    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    std::vector<float> samples(static_cast<size_t>(info.frames) * 2);
    EXPECT_EQ(sf_readf_float(file, samples.data(), info.frames), info.frames);
    sf_close(file);
    std::vector<int64_t> onsets;
    // An onset is a non-zero left sample at frame 0 or after a zero sample.
    for (int64_t i = 0; i < info.frames; ++i)
        if (samples[size_t(2 * i)] != 0.0f && (i == 0 || samples[size_t(2 * i - 2)] == 0.0f))
            onsets.push_back(i);
    // 128000 samples per bar at 90 bpm; the second kick 3/8 into each bar.
    EXPECT_EQ(onsets, (std::vector<int64_t>{0, 48000, 128000, 176000, 256000, 304000}));
}

// A copy of the bundle's module in `folder` with a content file of one piece (note 36) whose
// sound holds `level` for 480 frames at 48 kHz, and a kit "Other" at four times that level in
// its kit folder. Returns the bundle's path.
std::string bundleWithKits(const std::string& folder, int16_t level)
{
    // Copies the real module into a fresh bundle tree under Contents/x86_64-linux, beside which
    // the content file and the Kits folder are placed.
    const fs::path binaries = fs::path(folder) / "Boomforge64.vst3/Contents/x86_64-linux";
    fs::create_directories(binaries / "Kits");
    fs::copy_file(fs::path(kBundle) / "Contents/x86_64-linux/Boomforge64.so",
                  binaries / "Boomforge64.so");
    // A content file of one instrument on note 36 with 480 16-bit samples all equal to value;
    // rootAttributes add kit metadata to the definition.
    const auto kitFile = [](const std::string& rootAttributes, int16_t value) {
        return test::contentFile(
            test::instDef("<Instrument Id=\"1\" Name=\"Kick\" Midi=\"36\" Mixer=\"1\">" +
                              test::sound(1, "k.wav", 1, 480, 48000, 0) + "</Instrument>",
                          "V=\"210\" FromFile=\"0\" " + rootAttributes),
            test::pcm16(std::vector<int16_t>(480, value)));
    };
    std::ofstream(binaries / "Boomforge-Content.bfg", std::ios::binary) << kitFile("", level);
    // The Other kit plays four times the sample value, so its render can be told apart by its
    // peak.
    std::ofstream(binaries / "Kits/Other-Kit.bfg", std::ios::binary)
        << kitFile("Kit=\"Other\" Source=\"a test\" Licence=\"CC0\"", int16_t(level * 4));
    return (fs::path(folder) / "Boomforge64.vst3").string();
}

// Returns the largest absolute sample over both channels, or -1 when the file cannot be opened.
float peakOfWav(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return -1.0f;
    std::vector<float> samples(static_cast<size_t>(info.frames) * 2);
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    float peak = 0.0f;
    for (const float v : samples)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

// `kits` lists the bundle's kits; `render --kit` plays one of them through the plug-in, and a
// kit the bundle lacks is named with the kits it has.
TEST(Render, KitsAreListedAndRenderPlaysTheChosenOne)
{
    ScratchFolder folder;
    const std::string bundle = bundleWithKits(folder.path(), 2000);
    // With no developer folder, only the bundle's own content files can supply kits.
    ScopedEnv dev("BFORG_DEV_DIR", nullptr);

    const char* list[] = {"boomforge", "kits", "--bundle", bundle.c_str()};
    std::ostringstream listed, listErr;
    ASSERT_EQ(runCommand(parseArguments(4, list), listed, listErr), 0) << listErr.str();
    // The content file beside the module is listed under its file name as the default. Other shows
    // its source, licence and file path.
    EXPECT_NE(listed.str().find("Boomforge-Content (default)\n"), std::string::npos)
        << listed.str();
    EXPECT_NE(listed.str().find("Other\n  source:  a test\n  licence: CC0\n  file:    " + bundle +
                                "/Contents/x86_64-linux/Kits/Other-Kit.bfg\n"),
              std::string::npos)
        << listed.str();

    const std::string midi = writeKickFile(folder.path(), 0.0);
    const auto render = [&](const char* kit, const std::string& wav, std::ostream& err) {
        std::vector<const char*> args = {"boomforge",    "render",    midi.c_str(),
                                         "-o",           wav.c_str(), "--bundle",
                                         bundle.c_str(), "--bits",    "32"};
        if (kit != nullptr) {
            args.push_back("--kit");
            args.push_back(kit);
        }
        std::ostringstream out;
        return runCommand(parseArguments(static_cast<int>(args.size()), args.data()), out, err);
    };
    std::ostringstream err;
    const std::string plain = folder.path() + "/default.wav";
    const std::string other = folder.path() + "/other.wav";
    ASSERT_EQ(render(nullptr, plain, err), 0) << err.str();
    // Kit names match regardless of case: other selects the kit Other.
    ASSERT_EQ(render("other", other, err), 0) << err.str();
    const float plainPeak = peakOfWav(plain);
    ASSERT_GT(plainPeak, 0.0f);
    // The MIDI and the gains are the same, so the peak ratio is the ratio of sample values, 8000 /
    // 2000 = 4.
    EXPECT_NEAR(peakOfWav(other) / plainPeak, 4.0f, 0.01f);

    std::ostringstream missing;
    const std::string never = folder.path() + "/never.wav";
    // An unknown kit fails with status 1, lists the kits the bundle has, and writes no file.
    EXPECT_EQ(render("Nope", never, missing), 1);
    EXPECT_NE(missing.str().find("has no kit \"Nope\"; its kits:\n  Boomforge-Content\n  Other\n"),
              std::string::npos)
        << missing.str();
    EXPECT_FALSE(fs::exists(never));
}

TEST(Render, MissingContentIsAClearError)
{
    // A copy of the bundle without a content file beside its module, and no developer folder.
    ScratchFolder folder;
    // Only the module is copied: no content file and no Kits folder.
    const fs::path binaries = fs::path(folder.path()) / "Boomforge64.vst3/Contents/x86_64-linux";
    fs::create_directories(binaries);
    fs::copy_file(fs::path(kBundle) / "Contents/x86_64-linux/Boomforge64.so",
                  binaries / "Boomforge64.so");
    ScopedEnv dev("BFORG_DEV_DIR", nullptr);
    const std::string bundle = (fs::path(folder.path()) / "Boomforge64.vst3").string();

    Renderer renderer;
    std::string error;
    // open fails and its error names the content file it looked for.
    EXPECT_FALSE(renderer.open(bundle, RenderSettings{}, error));
    EXPECT_NE(error.find("Boomforge-Content.bfg"), std::string::npos) << error;

    const std::string midi = writeKickFile(folder.path(), 0.0);
    const std::string wav = folder.path() + "/never.wav";
    const char* args[] = {"boomforge", "render",   midi.c_str(),  "-o",
                          wav.c_str(), "--bundle", bundle.c_str()};
    std::ostringstream out, err;
    // The command fails with status 1 and creates no wave file.
    EXPECT_EQ(runCommand(parseArguments(7, args), out, err), 1);
    EXPECT_NE(err.str().find("found no kit"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(wav));

    // A bundle path that does not exist fails with status 1, naming the bundle it looked for.
    const char* noBundle[] = {"boomforge", "render", midi.c_str(), "--bundle", "/nonexistent"};
    EXPECT_EQ(runCommand(parseArguments(5, noBundle), out, err), 1);
    EXPECT_NE(err.str().find("no Boomforge64.vst3 bundle found"), std::string::npos);
}

}  // namespace
}  // namespace bf::tool
