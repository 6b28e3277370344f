// Rendering through the real plug-in bundle, loaded through host/ as a DAW loads it. The kit is
// a development kit (definitions plus wave files) in a temporary folder named by
// $BFORG_DEV_DIR, so no installed content is needed.
#include "tools/boomforge/Cli.h"
#include "tools/boomforge/Renderer.h"
#include "tools/boomforge/Smf.h"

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

constexpr const char* kBundle = BF_BUNDLE_PATH;
constexpr float kLevel = 0.25f;  // the kick's sample value

class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "bf-boomforge-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old, hadOld_ = true;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (hadOld_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::string old_;
    bool hadOld_ = false;
};

void writeMonoWave(const std::string& path, int32_t frames, float level)
{
    const auto value = static_cast<int16_t>(level * 32768.0f);
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * 2;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(44100);
    u32(44100 * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    for (int32_t i = 0; i < frames; ++i)
        f.write(reinterpret_cast<const char*>(&value), 2);
}

// A one-piece development kit: the kick on note 36, a constant sound of one second.
void writeDevelopmentKit(const std::string& folder)
{
    writeMonoWave(folder + "/kick.wav", 44100, kLevel);
    std::ofstream xml(folder + "/instdef.xml");
    xml << "<InstDef V=\"210\" FromFile=\"1\" Path=\"" << folder << "/\" Path1=\"" << folder
        << "/second/\">\n"
           "<Instrument Id=\"1\" Midi=\"36\" Mixer=\"1\" Name=\"Kick\" Poly=\"1\">\n"
           "<Sound Group=\"1\" Path=\"kick.wav\" Chan=\"1\" nSmp=\"0\" Rate=\"44100\" "
           "Offset=\"0\" Offset1=\"-1\"/>\n"
           "</Instrument>\n</InstDef>\n";
}

// A standard MIDI file with the kick at `seconds` (120 bpm, 480 ticks per quarter).
std::string writeKickFile(const std::string& folder, double seconds)
{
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
    const float master = (0.788385f - 0.725f) / 0.275f + 1.0f;
    return volume * master;
}

TEST(Render, AHitStartsAtItsSampleThroughTheBundle)
{
    TempFolder folder;
    writeDevelopmentKit(folder.path());
    ScopedEnv dev("BFORG_DEV_DIR", folder.path().c_str());

    SmfSong song;
    std::string error;
    ASSERT_TRUE(readSmfFile(writeKickFile(folder.path(), 0.5), 0.0, song, error)) << error;
    RenderSettings settings;
    settings.sampleRate = 48000.0;
    settings.block = 100;  // the hit falls inside a block
    settings.tail = 0.1;
    Renderer renderer;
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
    ASSERT_GE(left.size(), 24000u + 4800u);
    const float expected = kLevel * defaultGain();
    for (size_t i = 0; i < 24000; ++i)
        ASSERT_EQ(left[i], 0.0f) << i;
    EXPECT_NEAR(left[24000], expected, 1e-4f);
    EXPECT_NEAR(right[24000], expected, 1e-4f);
    EXPECT_NEAR(left[24000 + 4799], expected, 1e-4f);
}

TEST(Render, TheCommandWritesAStereoWaveOfTheDemo)
{
    TempFolder folder;
    writeDevelopmentKit(folder.path());
    ScopedEnv dev("BFORG_DEV_DIR", folder.path().c_str());
    const std::string midi = folder.path() + "/demo.mid";
    const std::string wav = folder.path() + "/demo.wav";
    std::ostringstream out, err;
    const char* demoArgs[] = {"boomforge", "demo-midi", midi.c_str()};
    ASSERT_EQ(runCommand(parseArguments(3, demoArgs), out, err), 0) << err.str();
    const char* renderArgs[] = {"boomforge", "render",   midi.c_str(), "-o",
                                wav.c_str(), "--bundle", kBundle,      "--bits",
                                "32",        "--rate",   "44100"};
    ASSERT_EQ(runCommand(parseArguments(11, renderArgs), out, err), 0) << err.str();
    EXPECT_NE(out.str().find("peak"), std::string::npos);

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

TEST(Render, MissingContentIsAClearError)
{
    // A copy of the bundle without a content file beside its module, and no developer folder.
    TempFolder folder;
    const fs::path binaries = fs::path(folder.path()) / "Boomforge64.vst3/Contents/x86_64-linux";
    fs::create_directories(binaries);
    fs::copy_file(fs::path(kBundle) / "Contents/x86_64-linux/Boomforge64.so",
                  binaries / "Boomforge64.so");
    ScopedEnv dev("BFORG_DEV_DIR", nullptr);
    const std::string bundle = (fs::path(folder.path()) / "Boomforge64.vst3").string();

    Renderer renderer;
    std::string error;
    EXPECT_FALSE(renderer.open(bundle, RenderSettings{}, error));
    EXPECT_NE(error.find("Boomforge-Content.bfg"), std::string::npos) << error;

    const std::string midi = writeKickFile(folder.path(), 0.0);
    const std::string wav = folder.path() + "/never.wav";
    const char* args[] = {"boomforge", "render",   midi.c_str(),  "-o",
                          wav.c_str(), "--bundle", bundle.c_str()};
    std::ostringstream out, err;
    EXPECT_EQ(runCommand(parseArguments(7, args), out, err), 1);
    EXPECT_NE(err.str().find("found no kit"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(wav));

    const char* noBundle[] = {"boomforge", "render", midi.c_str(), "--bundle", "/nonexistent"};
    EXPECT_EQ(runCommand(parseArguments(5, noBundle), out, err), 1);
    EXPECT_NE(err.str().find("no Boomforge64.vst3 bundle found"), std::string::npos);
}

}  // namespace
}  // namespace bf::tool
