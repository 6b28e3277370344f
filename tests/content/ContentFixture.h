#pragma once
// Small content files, definition documents and wave files for the kit tests.
#include "content/ContentFormat.h"
#include "content/KitContent.h"
#include "content/SampleSource.h"
#include "content/XmlReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bf::test {

// Signed 16-bit little-endian values.
inline std::string pcm16(const std::vector<int16_t>& values)
{
    std::string out;
    for (const int16_t v : values) {
        out += static_cast<char>(static_cast<uint16_t>(v) & 0xFF);
        out += static_cast<char>(static_cast<uint16_t>(v) >> 8);
    }
    return out;
}

inline std::string contentFile(const std::string& xml, const std::string& data)
{
    return xml + std::string(reinterpret_cast<const char*>(kContentMarker), kContentMarkerBytes) +
           data;
}

// A <Sound> element with the six required attributes and `extra` ones.
inline std::string sound(int group, const std::string& path, int chan, int frames, int rate,
                         long long offset, long long offset1 = -1, const std::string& extra = "")
{
    return "<Sound Group=\"" + std::to_string(group) + "\" Path=\"" + path + "\" Chan=\"" +
           std::to_string(chan) + "\" nSmp=\"" + std::to_string(frames) + "\" Rate=\"" +
           std::to_string(rate) + "\" Offset=\"" + std::to_string(offset) + "\" Offset1=\"" +
           std::to_string(offset1) + "\" " + extra + "/>";
}

// An <InstDef> document around `body`.
inline std::string instDef(const std::string& body,
                           const std::string& rootAttributes = "V=\"210\" FromFile=\"0\"")
{
    return "<InstDef " + rootAttributes + ">" + body + "</InstDef>";
}

// A one-piece kit (Id 1, note 36, mixer 1) whose piece is called `name`, with one mono
// sound of two frames.
inline std::string namedKit(const std::string& name)
{
    return contentFile(
        instDef("<Instrument Id=\"1\" Name=\"" + name + "\" Midi=\"36\" Mixer=\"1\">" +
                sound(1, "a.wav", 1, 2, 44100, 0) + "</Instrument>"),
        pcm16({1000, 2000}));
}

// Parses `xml` and reads it into `kit` with `data` as the sample data block. Returns the
// instrument count.
inline int32_t readInto(KitContent& kit, const std::string& xml, const std::string& data = "")
{
    const auto doc = XmlDocument::parseText(xml);
    MemorySampleSource source({reinterpret_cast<const uint8_t*>(data.data()), data.size()});
    return kit.readDefinitions(*doc->root(), &source);
}

struct WaveSpec
{
    uint16_t formatTag = 1;
    uint16_t channels = 2;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    std::string data;              // the data chunk's bytes
    bool dataFirst = false;        // data chunk before the fmt chunk
    uint32_t fmtSize = 16;         // size field of the fmt chunk
    long long dataSizeField = -1;  // size field of the data chunk; -1: the real size
    bool withFormat = true;
    std::string riff = "RIFF";
    std::string form = "WAVE";
};

inline std::string le32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

inline std::string le16(uint16_t v)
{
    return le32(v).substr(0, 2);
}

inline std::string waveFile(const WaveSpec& w)
{
    std::string fmt = "fmt " + le32(w.fmtSize) + le16(w.formatTag) + le16(w.channels) +
                      le32(w.rate) + le32(w.rate * w.channels * (w.bits / 8u)) +
                      le16(static_cast<uint16_t>(w.channels * (w.bits / 8u))) + le16(w.bits);
    fmt.resize(8 + std::min<size_t>(w.fmtSize, 16));
    if (w.fmtSize % 2 == 1 && w.fmtSize < 16)
        fmt += '\0';
    const uint32_t dataSize = w.dataSizeField >= 0 ? static_cast<uint32_t>(w.dataSizeField)
                                                   : static_cast<uint32_t>(w.data.size());
    std::string data = "data" + le32(dataSize) + w.data;
    if (w.data.size() % 2 == 1)
        data += '\0';
    const std::string junk = "LIST" + le32(3) + "abc" + std::string(1, '\0');
    std::string body = junk + (w.withFormat ? (w.dataFirst ? data + fmt : fmt + data) : data);
    return w.riff + le32(static_cast<uint32_t>(body.size() + 4)) + w.form + body;
}

}  // namespace bf::test
