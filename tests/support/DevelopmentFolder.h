// A development folder for tests that load the real plug-in bundle: a temporary folder that
// $BFORG_DEV_DIR can name, holding a one-piece kit (definitions plus a wave file). The plug-in
// then needs no installed content.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace bf::test {

inline constexpr float kKickLevel = 0.25f;  // the kick's sample value

class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bf-boomforge-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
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

// For the life of the object there is no developer folder: a plug-in then finds only what
// lies beside its module (nothing, when it is linked into a test executable), whatever the
// environment the tests were started from.
struct NoDevelopmentFolder
{
    ScopedEnv unset{"BFORG_DEV_DIR", nullptr};
};

// A mono 16-bit WAV file at 44.1 kHz whose frame i holds sample(i).
template <typename Sample>
void writeMono16Wave(const std::string& path, int32_t frames, Sample sample)
{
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
    for (int32_t i = 0; i < frames; ++i) {
        const int16_t value = sample(i);
        f.write(reinterpret_cast<const char*>(&value), 2);
    }
}

inline void writeMonoWave(const std::string& path, int32_t frames, float level)
{
    const auto value = static_cast<int16_t>(level * 32768.0f);
    writeMono16Wave(path, frames, [value](int32_t) { return value; });
}

// A one-piece development kit: the kick on note 36, a constant sound of `frames` samples at
// 44.1 kHz (one second by default).
inline void writeDevelopmentKit(const std::string& folder, int32_t frames = 44100)
{
    writeMonoWave(folder + "/kick.wav", frames, kKickLevel);
    std::ofstream xml(folder + "/instdef.xml");
    xml << "<InstDef V=\"210\" FromFile=\"1\" Path=\"" << folder << "/\" Path1=\"" << folder
        << "/second/\">\n"
           "<Instrument Id=\"1\" Midi=\"36\" Mixer=\"1\" Name=\"Kick\" Poly=\"1\">\n"
           "<Sound Group=\"1\" Path=\"kick.wav\" Chan=\"1\" nSmp=\"0\" Rate=\"44100\" "
           "Offset=\"0\" Offset1=\"-1\"/>\n"
           "</Instrument>\n</InstDef>\n";
}

// A drum-like sound: noise that decays exponentially from `peak` to -60 dB over `frames`
// samples at 44.1 kHz (a fixed noise sequence from `seed`).
inline void writeNoiseWave(const std::string& path, int32_t frames, float peak, uint32_t seed)
{
    uint32_t x = seed != 0 ? seed : 1;
    writeMono16Wave(path, frames, [&x, frames, peak](int32_t i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const float noise = static_cast<float>(x) / 2147483648.0f - 1.0f;  // -1..1
        const float decay = std::pow(0.001f, static_cast<float>(i) / static_cast<float>(frames));
        return static_cast<int16_t>(noise * decay * peak * 32767.0f);
    });
}

// A seventeen-piece development kit on the factory notes and mixer channels: two velocity
// layers of three alternative recordings each (800 to 4000 frames at 44.1 kHz), the fourth
// piece monophonic, the last one silencing the fourth. The recordings hold constant levels
// 0.05 to 0.3, or with `noise` decaying noise of peaks 0.01 to 0.06.
inline void writeFullDevelopmentKit(const std::string& folder, bool noise = false)
{
    const int32_t notes[17] = {36, 38, 37, 42, 44, 46, 65, 48, 45, 41, 51, 53, 49, 57, 58, 52, 55};
    const int32_t mixers[17] = {1, 2, 3, 4, 5, 5, 4, 6, 7, 8, 9, 10, 11, 12, 12, 13, 13};
    for (int32_t w = 0; w < 6; ++w) {
        const std::string path = folder + "/s" + std::to_string(w) + ".wav";
        if (noise)
            writeNoiseWave(path, 800 + 640 * w, 0.01f * static_cast<float>(w + 1),
                           static_cast<uint32_t>(w + 1));
        else
            writeMonoWave(path, 800 + 640 * w, 0.05f * static_cast<float>(w + 1));
    }
    std::ofstream xml(folder + "/instdef.xml");
    xml << "<InstDef V=\"210\" FromFile=\"1\" Path=\"" << folder << "/\" Path1=\"" << folder
        << "/\">\n";
    for (int32_t i = 0; i < 17; ++i) {
        xml << "<Instrument Id=\"" << i + 1 << "\" Midi=\"" << notes[i] << "\" Mixer=\""
            << mixers[i] << "\" Name=\"Piece" << i + 1 << "\" V1=\"64\" Fade=\"40\""
            << (i == 3 ? "" : " Poly=\"1\"") << (i == 16 ? " Mutes=\"4\"" : "") << ">\n";
        for (int32_t layer = 1; layer <= 2; ++layer)
            for (int32_t alt = 0; alt < 3; ++alt)
                xml << "<Sound Group=\"" << layer << "\" Path=\"s" << (i + layer * 3 + alt) % 6
                    << ".wav\" Chan=\"1\" nSmp=\"0\" Rate=\"44100\" Offset=\"0\" "
                       "Offset1=\"-1\"/>\n";
        xml << "</Instrument>\n";
    }
    xml << "</InstDef>\n";
}

}  // namespace bf::test
