// Small kits for the engine tests, written as real content files (definitions, content marker,
// 16-bit planar samples) into a temporary folder, so the synth loads them the way it loads the
// installed content.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace bf::test {

struct TestSound
{
    int32_t frames = 44100;
    float level = 0.5f;  // every frame holds this value (a multiple of 1/32768)
    int32_t channels = 1;
    float rightLevel = -1.0f;   // stereo: the right channel's level (default: level)
    float secondLevel = -1.0f;  // >= 0: a second version of this level
    float vol = 1.0f;           // the sound's own gain
    float maxComp = 1.0f;       // its blend depth
    float rampTo = -1.0f;       // >= 0: the first channel runs in a straight line from level to
                                // this value (quantised to 16 bits) instead of staying flat
};

struct TestPiece
{
    int32_t midi = 36;
    int32_t mixer = 1;  // 1-based
    std::string name = "Piece";
    bool poly = true;
    int32_t fadeMs = -1;
    std::string mutes;
    std::vector<int32_t> layerTops;  // V1, V2, ... (upper bounds)
    std::vector<std::vector<TestSound>> layers = {{TestSound{}}};
    std::string extra;  // further attributes, written as they are
};

// The factory notes and mixer channels of the 17 pieces, one constant mono sound of level 0.5
// and one second long per piece, all Poly.
inline std::vector<TestPiece> factoryLikePieces()
{
    const int32_t notes[17] = {36, 38, 37, 42, 44, 46, 65, 48, 45, 41, 51, 53, 49, 57, 58, 52, 55};
    const int32_t mixers[17] = {1, 2, 3, 4, 5, 5, 4, 6, 7, 8, 9, 10, 11, 12, 12, 13, 13};
    std::vector<TestPiece> pieces(17);
    for (int32_t i = 0; i < 17; ++i) {
        pieces[i].midi = notes[i];
        pieces[i].mixer = mixers[i];
        pieces[i].name = "Piece" + std::to_string(i + 1);
    }
    return pieces;
}

// A temporary folder that removes itself.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bf-engine-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempFolder()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Writes a content file of `pieces` (Ids 1, 2, ... in order) at `path`.
inline bool writeContentFile(const std::string& path, const std::vector<TestPiece>& pieces,
                             int32_t version = 210)
{
    std::string xml = "<InstDef V=\"" + std::to_string(version) + "\" FromFile=\"0\">\n";
    std::vector<uint8_t> data;
    auto append = [&data](int32_t frames, float level, float rampTo = -1.0f) {
        for (int32_t i = 0; i < frames; ++i) {
            float v = level;
            if (rampTo >= 0.0f && frames > 1)
                v += (rampTo - level) * static_cast<float>(i) / static_cast<float>(frames - 1);
            const auto value = static_cast<int16_t>(v * 32768.0f);
            data.push_back(static_cast<uint8_t>(value & 0xff));
            data.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
        }
    };
    int32_t soundNumber = 0;
    for (size_t p = 0; p < pieces.size(); ++p) {
        const TestPiece& piece = pieces[p];
        xml += "<Instrument Id=\"" + std::to_string(p + 1) + "\" Midi=\"" +
               std::to_string(piece.midi) + "\" Mixer=\"" + std::to_string(piece.mixer) +
               "\" Name=\"" + piece.name + "\" Poly=\"" + (piece.poly ? "1" : "0") + "\"";
        if (piece.fadeMs >= 0)
            xml += " Fade=\"" + std::to_string(piece.fadeMs) + "\"";
        if (!piece.mutes.empty())
            xml += " Mutes=\"" + piece.mutes + "\"";
        for (size_t v = 0; v < piece.layerTops.size(); ++v)
            xml += " V" + std::to_string(v + 1) + "=\"" + std::to_string(piece.layerTops[v]) + "\"";
        xml += " " + piece.extra + ">\n";
        for (size_t layer = 0; layer < piece.layers.size(); ++layer) {
            for (const TestSound& s : piece.layers[layer]) {
                const size_t offset = data.size();
                append(s.frames, s.level, s.rampTo);
                if (s.channels == 2)
                    append(s.frames, s.rightLevel >= 0.0f ? s.rightLevel : s.level);
                long offset1 = -1;
                if (s.secondLevel >= 0.0f) {
                    offset1 = static_cast<long>(data.size());
                    append(s.frames, s.secondLevel);
                    if (s.channels == 2)
                        append(s.frames, s.secondLevel);
                }
                xml += "  <Sound Group=\"" + std::to_string(layer + 1) + "\" Path=\"s" +
                       std::to_string(soundNumber++) + ".wav\" Chan=\"" +
                       std::to_string(s.channels) + "\" nSmp=\"" + std::to_string(s.frames) +
                       "\" Rate=\"44100\" Offset=\"" + std::to_string(offset) + "\" Offset1=\"" +
                       std::to_string(offset1) + "\" Vol=\"" + std::to_string(s.vol) +
                       "\" MaxComp=\"" + std::to_string(s.maxComp) + "\"/>\n";
            }
        }
        xml += "</Instrument>\n";
    }
    xml += "</InstDef>\n";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const uint8_t marker[8] = {0x01, 0x02, 0x01, 0x01, 0x02, 0x01, 0x02, 0x02};
    file.write(xml.data(), static_cast<std::streamsize>(xml.size()));
    file.write(reinterpret_cast<const char*>(marker), 8);
    file.write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(file);
}

}  // namespace bf::test
