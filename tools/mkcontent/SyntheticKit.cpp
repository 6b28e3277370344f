/*
 * Writes a small test kit into a folder: one WAV file of a decaying sine burst for each layer of
 * each instrument in `kInstruments`, then a drumkit.xml that lists every instrument with its
 * layers' files and velocity ranges. Instruments are numbered in table order, so the kick is Id 0.
 * The table mixes 1 and 2 channels, 44100 and 48000 Hz, and 16 and 24 bits.
 */
#include "tools/mkcontent/SyntheticKit.h"

#include "kitimport/InstDefWriter.h"
#include "tools/mkcontent/WavFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace bf::mkcontent {
using namespace kitimport;
namespace {

struct SyntheticInstrument
{
    const char* name;
    double hz;       // tone of the burst
    double seconds;  // length of each recording
    int layers;      // velocity layers
    int channels;
    int rate;
    int bits;
};

// Names as the default map looks them up (the part before " (" is what it matches).
constexpr SyntheticInstrument kInstruments[] = {
    {"Kick (synthetic)", 60, 0.12, 3, 2, 48000, 24},
    {"Snare (synthetic)", 190, 0.30, 3, 2, 48000, 24},
    {"Rim Click (synthetic)", 900, 0.03, 1, 1, 44100, 16},
    {"Hi-Hat Closed (synthetic)", 6000, 0.04, 2, 2, 44100, 16},
    {"Hi-Hat Semiopen (synthetic)", 6500, 0.08, 2, 2, 48000, 24},
    {"Hi-Hat Open (synthetic)", 7000, 0.15, 2, 2, 48000, 24},
    {"Hi-Hat Pedal (synthetic)", 5000, 0.03, 1, 1, 48000, 16},
    {"Tom High (synthetic)", 220, 0.10, 2, 2, 48000, 24},
    {"Tom Mid (synthetic)", 160, 0.10, 2, 2, 48000, 24},
    {"Tom Low (synthetic)", 110, 0.12, 2, 2, 48000, 24},
    {"Ride Bow (synthetic)", 3000, 0.20, 2, 2, 44100, 16},
    {"Ride Bell (synthetic)", 2400, 0.15, 1, 2, 44100, 16},
    {"Crash (synthetic)", 4000, 0.25, 2, 2, 48000, 24},
    {"Crash/Ride (synthetic)", 3500, 0.60, 2, 2, 48000, 24},
    {"China (synthetic)", 4500, 0.20, 1, 2, 48000, 24},
    {"Splash (synthetic)", 5500, 0.12, 1, 1, 48000, 24},
};

// A decaying sine burst; louder for higher layers, the right channel slightly detuned so
// that the channels differ.
AudioBuffer burst(const SyntheticInstrument& instrument, int layer, int variant)
{
    AudioBuffer audio;
    audio.rate = instrument.rate;
    // The length is truncated to whole frames. For example, the kick gives 0.12 * 48000 = 5760
    // frames.
    const size_t frames = static_cast<size_t>(instrument.seconds * instrument.rate);
    // The level rises with the layer and tops out at 0.95. For the kick's 3 layers, layer 0 gives
    // 0.25 + 0.7*1/3 ≈ 0.483 and layer 2 gives 0.95, so no sample reaches full scale.
    const double level = 0.25 + 0.7 * (layer + 1) / instrument.layers;
    audio.channels.assign(static_cast<size_t>(instrument.channels), std::vector<float>(frames));
    for (int c = 0; c < instrument.channels; ++c) {
        // Each channel step raises the pitch by 1% and each variant by 0.3%, so even alternative
        // recordings of one layer differ.
        const double hz = instrument.hz * (1.0 + 0.01 * c + 0.003 * variant);
        for (size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / instrument.rate;
            // The decay is scaled to the sound's length, so every burst falls to e^-5 (about 0.7%)
            // of its start by its last frame.
            const double envelope = std::exp(-t * 5.0 / instrument.seconds);
            audio.channels[static_cast<size_t>(c)][i] =
                static_cast<float>(level * envelope * std::sin(2 * std::numbers::pi * hz * t));
        }
    }
    return audio;
}

}  // namespace

bool writeSyntheticKit(const std::string& folder, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // The folder may already exist, and that is no error.
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create " + folder;
        return false;
    }
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<drumkit_info xmlns=\"http://www.hydrogen-music.org/drumkit\">\n"
        "  <name>Synthetic test kit</name>\n  <author>mkcontent</author>\n"
        "  <license>Public domain</license>\n  <instrumentList>\n";
    int id = 0;
    for (const SyntheticInstrument& instrument : kInstruments) {
        xml += "    <instrument>\n      <id>" + std::to_string(id) + "</id>\n      <name>" +
               escapeXml(instrument.name) +
               "</name>\n      <volume>1</volume>\n      <gain>0.8</gain>\n";
        std::string stem = instrument.name;
        // The file stem is the name before " (", with spaces and '/' replaced by '_'. For example,
        // "Crash/Ride (synthetic)" gives files such as "Crash_Ride-0a.wav".
        stem = stem.substr(0, stem.find(" ("));
        for (char& c : stem) {
            c = (c == ' ' || c == '/') ? '_' : c;
        }
        // The kick's middle layer has two alternative recordings.
        for (int layer = 0; layer < instrument.layers; ++layer) {
            // Only the kick (Id 0) gets a second variant, and only in layer 1.
            const int variants = (id == 0 && layer == 1) ? 2 : 1;
            for (int variant = 0; variant < variants; ++variant) {
                const std::string file =
                    stem + "-" + std::to_string(layer) + char('a' + variant) + ".wav";
                // A failed write returns at once with writeWavFile's message. Files already
                // written stay, and drumkit.xml is not written.
                if (!writeWavFile((fs::path(folder) / file).string(),
                                  burst(instrument, layer, variant), instrument.bits, error)) {
                    return false;
                }
                // Velocity ranges split 0 to 1 evenly: layer 1 of 3 spans 0.333333 to 0.666667 as
                // std::to_string writes them. Both kick variants of that layer get the same range.
                const double min = static_cast<double>(layer) / instrument.layers;
                const double max = static_cast<double>(layer + 1) / instrument.layers;
                xml += "      <layer>\n        <filename>" + file + "</filename>\n        <min>" +
                       std::to_string(min) + "</min>\n        <max>" + std::to_string(max) +
                       "</max>\n        <gain>1</gain>\n        <pitch>0</pitch>\n"
                       "      </layer>\n";
            }
        }
        xml += "    </instrument>\n";
        ++id;
    }
    xml += "  </instrumentList>\n</drumkit_info>\n";
    // drumkit.xml comes last, after every recording it names has been written.
    std::ofstream out(fs::path(folder) / "drumkit.xml", std::ios::binary);
    out << xml;
    out.close();
    // The stream is checked after the close, so a failed open, write or flush all report as one
    // error.
    if (!out) {
        error = "cannot write drumkit.xml in " + folder;
        return false;
    }
    return true;
}

}  // namespace bf::mkcontent
