#pragma once
// Test helpers: temporary folders, whole-file reads, and a reader of built content files
// that splits them into the definition document and the sample block and lists their
// instruments and sounds (independent of the plug-in's loader).
#include "kitimport/SimpleXml.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bf::kitimport::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::vector<uint8_t> readBytes(const std::string& path);

struct SoundView
{
    int group = 0;
    std::string path;
    int channels = 0;
    int64_t frames = 0;
    int rate = 0;
    int64_t offset = -1;
    int64_t offset1 = -1;
    double vol = 0.0;
    double maxComp = 0.0;
};

struct InstrumentView
{
    int id = 0;
    std::string name;
    int midi = -1;
    int mixer = 0;
    bool poly = false;
    int fade = -1;
    std::string mutes;
    std::vector<int> layerTops;  // V1, V2, ...
    int splitCC = -1;
    std::vector<int> ccs;
    std::vector<int> ccd;
    std::vector<SoundView> sounds;
};

struct ContentView
{
    std::vector<uint8_t> bytes;
    size_t markerAt = 0;  // offset of the content marker
    std::map<std::string, std::string> rootAttributes;
    std::vector<InstrumentView> instruments;   // pieces, in document order
    std::vector<std::pair<int, int>> aliases;  // (Midi, Alias)

    const uint8_t* block() const { return bytes.data() + markerAt + 8; }
    size_t blockSize() const { return bytes.size() - markerAt - 8; }
    const InstrumentView* byName(const std::string& name) const;
    // Channel c (0-based) of a sound's main (second = false) or second version, as floats
    // (value / 32768).
    std::vector<float> samples(const SoundView& sound, int channel, bool second = false) const;
};

// Reads a content file; false with a message when it has no marker or its XML is malformed.
bool readContent(const std::string& path, ContentView& view, std::string& error);

}  // namespace bf::kitimport::test
