#pragma once
// The part of a Hydrogen drum kit folder that the content builder uses: drumkit.xml's
// instrument list with each instrument's gains and velocity layers (sample files).
//
// Thread: any; plain data.
#include <string>
#include <string_view>
#include <vector>

namespace bf::kitimport {

struct KitLayer
{
    std::string file;  // absolute path of the recording
    double min = 0.0;  // velocity range 0..1 the layer answers
    double max = 1.0;
    double gain = 1.0;   // linear
    double pitch = 0.0;  // semitones
};

struct KitInstrument
{
    int id = -1;
    std::string name;              // valid UTF-8 (other bytes read as '?')
    int note = -1;                 // the MIDI note the kit gives it, or -1
    double volume = 1.0;           // linear
    double gain = 1.0;             // linear
    std::vector<KitLayer> layers;  // in document order
};

struct HydrogenKit
{
    std::string folder;
    std::string name;
    std::string author;
    std::string license;
    std::vector<KitInstrument> instruments;
};

// Largest drumkit.xml read.
inline constexpr size_t kMaxKitDocumentBytes = 16u << 20;

// `text` with every byte that is not part of valid UTF-8 (or is a control character) replaced
// by '?'.
std::string cleanUtf8(std::string_view text);

// `text` cut to at most `bytes` bytes without splitting a UTF-8 character.
std::string cutUtf8(const std::string& text, size_t bytes);

// Reads DIR/drumkit.xml. Layers of both the older layout (<layer> inside <instrument>) and
// the newer one (<layer> inside <instrumentComponent>) are taken; an instrument of the oldest
// layout (one <filename>, no layers) gets one layer for every velocity. False with a message when
// the folder or its drumkit.xml is missing or malformed, or lists no instrument with a layer.
bool loadHydrogenKit(const std::string& folder, HydrogenKit& kit, std::string& error);

// The instrument that `source` names: "#N" is the instrument with id N; any other text is
// compared, ignoring case, with the whole name, then with the name shortened before its first
// " (" ("Kick (Tama 22\")" answers to "Kick"). nullptr when none, or several short names,
// match.
const KitInstrument* findInstrument(const HydrogenKit& kit, std::string_view source);

// `instrument` with only the layers whose recordings `files` names (by file name, in the
// order given); their velocity ranges are kept. False with a message when a name matches none
// of its layers.
bool chooseLayers(const KitInstrument& instrument, const std::vector<std::string>& files,
                  KitInstrument& out, std::string& error);

}  // namespace bf::kitimport
