/*
 * Reads a built content file back for the tests without using the plug-in's loader. readContent
 * loads every byte, finds the 8-byte marker, parses the XML before it, and turns each Instrument
 * element into either an alias pair or an InstrumentView holding its SoundView children. samples
 * then decodes one channel of a sound from the sample block after the marker, using the offsets
 * and frame counts taken from the XML. TempDir gives each caller a fresh folder, and readBytes
 * reads whole files.
 */
#include "ContentView.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace bf::kitimport::test {
namespace {

// A missing attribute gives the fallback; text that is present but not a number gives 0 through
// atoi.
int intAttr(const XmlNode& node, const std::string& key, int fallback)
{
    const std::string* v = node.attribute(key);
    return v != nullptr ? std::atoi(v->c_str()) : fallback;
}

int64_t longAttr(const XmlNode& node, const std::string& key, int64_t fallback)
{
    const std::string* v = node.attribute(key);
    return v != nullptr ? std::atoll(v->c_str()) : fallback;
}

// Collects prefix1, prefix2, … in order and stops at the first missing index, so V1=42, V2=85 with
// no V3 gives {42, 85}, and values after a gap are not read.
std::vector<int> numbered(const XmlNode& node, const std::string& prefix)
{
    std::vector<int> out;
    for (int i = 1;; ++i) {
        const std::string* v = node.attribute(prefix + std::to_string(i));
        if (v == nullptr) {
            return out;
        }
        out.push_back(std::atoi(v->c_str()));
    }
}

}  // namespace

TempDir::TempDir()
{
    // The counter keeps folders distinct within one process, and the process id keeps them
    // distinct between processes.
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("mkcontent-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    // Clears any folder left with the same name, so each TempDir starts empty.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const InstrumentView* ContentView::byName(const std::string& name) const
{
    for (const auto& instrument : instruments) {
        if (instrument.name == name) {
            return &instrument;
        }
    }
    return nullptr;
}

std::vector<float> ContentView::samples(const SoundView& sound, int channel, bool second) const
{
    const int64_t offset = second ? sound.offset1 : sound.offset;
    std::vector<float> out(static_cast<size_t>(sound.frames));
    // Channels are stored one after another, so channel c starts c × frames × 2 bytes after the
    // offset: for stereo with 1000 frames, channel 1 starts 2000 bytes in.
    const uint8_t* at = block() + offset + channel * sound.frames * 2;
    for (size_t i = 0; i < out.size(); ++i) {
        // Low byte first; the cast to int16_t restores the sign, so 0xFF 0x7F gives 32767 and 0x00
        // 0x80 gives -32768 (-1.0).
        const auto v = static_cast<int16_t>(at[2 * i] | (at[2 * i + 1] << 8));
        out[i] = static_cast<float>(v) / 32768.0f;
    }
    return out;
}

bool readContent(const std::string& path, ContentView& view, std::string& error)
{
    // Reset first, so a reused view keeps nothing from an earlier read.
    view = ContentView{};
    view.bytes = readBytes(path);
    const uint8_t marker[8] = {1, 2, 1, 1, 2, 1, 2, 2};
    // Takes the first match, which is why the definition text must never contain the marker's
    // bytes.
    const auto found = std::search(view.bytes.begin(), view.bytes.end(), marker, marker + 8);
    if (found == view.bytes.end()) {
        error = "no content marker";
        return false;
    }
    view.markerAt = static_cast<size_t>(found - view.bytes.begin());
    const std::string xml(view.bytes.begin(), found);
    const auto root = parseXml(xml, error);
    if (!root) {
        return false;
    }
    if (root->name != "InstDef") {
        error = "root is <" + root->name + ">";
        return false;
    }
    for (const auto& [key, value] : root->attributes) {
        view.rootAttributes[key] = value;
    }
    for (const auto& node : root->children) {
        if (node->name != "Instrument") {
            error = "unexpected <" + node->name + ">";
            return false;
        }
        // Alias elements carry no sounds and are kept only as (Midi, Alias) pairs, with -1 for a
        // missing value.
        if (node->attribute("Alias") != nullptr) {
            view.aliases.emplace_back(intAttr(*node, "Midi", -1), intAttr(*node, "Alias", -1));
            continue;
        }
        InstrumentView instrument;
        instrument.id = intAttr(*node, "Id", 0);
        instrument.name = node->attribute("Name") ? *node->attribute("Name") : "";
        instrument.midi = intAttr(*node, "Midi", -1);
        instrument.mixer = intAttr(*node, "Mixer", 0);
        instrument.poly = intAttr(*node, "Poly", 0) != 0;
        instrument.fade = intAttr(*node, "Fade", -1);
        instrument.mutes = node->attribute("Mutes") ? *node->attribute("Mutes") : "";
        instrument.layerTops = numbered(*node, "V");
        instrument.splitCC = intAttr(*node, "SplitCC", -1);
        instrument.ccs = numbered(*node, "CCS");
        instrument.ccd = numbered(*node, "CCD");
        // Every child is read as a sound, whatever its element name.
        for (const auto& child : node->children) {
            SoundView sound;
            sound.group = intAttr(*child, "Group", 0);
            sound.path = child->attribute("Path") ? *child->attribute("Path") : "";
            sound.channels = intAttr(*child, "Chan", 0);
            sound.frames = longAttr(*child, "nSmp", 0);
            sound.rate = intAttr(*child, "Rate", 0);
            sound.offset = longAttr(*child, "Offset", -1);
            // The fallback of -2 tells a missing Offset1 apart from an explicit -1, just as -1.0
            // marks a missing Vol or MaxComp.
            sound.offset1 = longAttr(*child, "Offset1", -2);
            const std::string* vol = child->attribute("Vol");
            const std::string* maxComp = child->attribute("MaxComp");
            sound.vol = vol != nullptr ? std::atof(vol->c_str()) : -1.0;
            sound.maxComp = maxComp != nullptr ? std::atof(maxComp->c_str()) : -1.0;
            instrument.sounds.push_back(sound);
        }
        view.instruments.push_back(std::move(instrument));
    }
    return true;
}

}  // namespace bf::kitimport::test
