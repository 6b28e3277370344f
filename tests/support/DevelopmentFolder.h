// A development folder for tests that load the real plug-in bundle: a temporary folder that
// $BFORG_DEV_DIR can name, holding a one-piece kit (definitions plus a wave file). The plug-in
// then needs no installed content.
#pragma once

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

inline void writeMonoWave(const std::string& path, int32_t frames, float level)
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

}  // namespace bf::test
