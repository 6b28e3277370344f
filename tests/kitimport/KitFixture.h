// Small recordings and Hydrogen kits written by the tests themselves: WAV and AIFF bytes of
// any coding, FLAC through libsndfile, drumkit.xml in the layouts Hydrogen has written.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sndfile.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace bf::kitimport::test {

namespace fs = std::filesystem;

// A fresh temporary folder per instance, made unique by process id and a counter, and removed with
// everything in it when the instance goes.
class ScratchDir
{
public:
    ScratchDir()
    {
        static int counter = 0;
        path_ = fs::temp_directory_path() /
                ("kitimport-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        // Clears anything left by an earlier process that had the same id.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDir()
    {
        std::error_code ec;
        // Owner permissions are added back first because a test may leave the folder read-only;
        // the error_code overloads keep the destructor from throwing.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }
    // Returns a string because the calls under test take std::string paths.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Sample `frame` of channel `channel`: multiples of 1/16 within -0.5..0.4375, exact in every
// coding the tests write.
inline float testSample(size_t frame, int channel)
{
    // For example, frame 3 of channel 1 gives (21 + 3) % 16 - 8 = 0, so 0.0; frame 0 of channel 0
    // gives -8/16 = -0.5. Any multiple of 1/16 times 2^(bits-1) is an integer from 8 bits up, so
    // integer codings hold these values exactly.
    return static_cast<float>(static_cast<int>((frame * 7 + channel * 3) % 16) - 8) / 16.0f;
}

// Brace initialisers in the tests rely on this member order: channels, rate, bits, isFloat,
// frames.
struct Pcm
{
    int channels = 1;
    int rate = 44100;
    int bits = 16;
    bool isFloat = false;
    size_t frames = 64;
};

enum class Container
{
    Wave,
    WaveExtensible,
    Aiff,
    AifcSowt,  // little-endian integers in an AIFF-C file
    AifcFloat,
};

// Appends by resizing: GCC 12 warns falsely about inserting into byte vectors.
inline void append(std::vector<uint8_t>& out, const void* bytes, size_t count)
{
    // Grows the vector first and then copies byte by byte.
    const size_t at = out.size();
    out.resize(at + count);
    for (size_t i = 0; i < count; ++i)
        out[at + i] = static_cast<const uint8_t*>(bytes)[i];
}

inline void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes)
{
    append(out, bytes.data(), bytes.size());
}

inline void put(std::vector<uint8_t>& out, uint64_t value, int bytes, bool bigEndian)
{
    // Writes the low `bytes` bytes of value in the order asked for: 0x1234 over two bytes is 12 34
    // big-endian and 34 12 little-endian; negative integers cast to uint64_t keep their two's
    // complement bytes.
    uint8_t b[8];
    for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
        b[i] = static_cast<uint8_t>(value >> shift);
    }
    append(out, b, static_cast<size_t>(bytes));
}

inline void putId(std::vector<uint8_t>& out, const char* id)
{
    append(out, id, 4);
}

inline std::vector<uint8_t> sampleBytes(const Pcm& pcm, bool bigEndian, bool unsigned8)
{
    std::vector<uint8_t> data;
    const int bytes = pcm.bits / 8;
    // Samples are interleaved, with all channels of one frame before the next frame.
    for (size_t f = 0; f < pcm.frames; ++f) {
        for (int c = 0; c < pcm.channels; ++c) {
            const double v = testSample(f, c);
            if (pcm.isFloat && pcm.bits == 32) {
                const float x = static_cast<float>(v);
                uint32_t raw;
                std::memcpy(&raw, &x, 4);
                put(data, raw, 4, bigEndian);
            } else if (pcm.isFloat) {
                uint64_t raw;
                std::memcpy(&raw, &v, 8);
                put(data, raw, 8, bigEndian);
            } else {
                // Scales by 2^(bits-1): at 16 bits, -0.5 becomes -16384; at 8 bits, -0.5 becomes
                // -64, and with unsigned8 the offset of 128 turns it into 64.
                auto scaled = static_cast<int64_t>(std::lround(v * std::ldexp(1.0, pcm.bits - 1)));
                if (pcm.bits == 8 && unsigned8)
                    scaled += 128;
                put(data, static_cast<uint64_t>(scaled), bytes, bigEndian);
            }
        }
    }
    return data;
}

inline std::vector<uint8_t> waveBytes(const Pcm& pcm, bool extensible = false)
{
    // WAV stores 8-bit samples unsigned and everything else little-endian. For a 16-byte fmt
    // chunk, the format tag sits at byte 20 and the data size at byte 40, which the tests patch
    // directly.
    const std::vector<uint8_t> data = sampleBytes(pcm, false, true);
    const uint16_t tag = pcm.isFloat ? 3 : 1;
    std::vector<uint8_t> fmt;
    // The extensible form writes 0xFFFE here and carries the real tag in its subformat below.
    put(fmt, extensible ? 0xFFFE : tag, 2, false);
    put(fmt, pcm.channels, 2, false);
    put(fmt, pcm.rate, 4, false);
    put(fmt, static_cast<uint64_t>(pcm.rate) * pcm.channels * (pcm.bits / 8), 4, false);
    put(fmt, pcm.channels * (pcm.bits / 8), 2, false);
    put(fmt, pcm.bits, 2, false);
    if (extensible) {
        // Extension size 22, valid bits, a channel mask of 0, then the subformat: the two-byte tag
        // followed by 14 fixed bytes that complete its GUID.
        put(fmt, 22, 2, false);
        put(fmt, pcm.bits, 2, false);
        put(fmt, 0, 4, false);
        put(fmt, tag, 2, false);
        static const uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        append(fmt, kGuidTail, 14);
    }
    std::vector<uint8_t> out;
    putId(out, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: for 100 mono 16-bit frames, that is 4
    // + 8 + 16 + 8 + 200 = 236.
    put(out, 4 + 8 + fmt.size() + 8 + data.size(), 4, false);
    putId(out, "WAVE");
    putId(out, "fmt ");
    put(out, fmt.size(), 4, false);
    append(out, fmt);
    putId(out, "data");
    put(out, data.size(), 4, false);
    append(out, data);
    return out;
}

// The 80-bit extended number of an AIFF sample rate (whole numbers only).
inline void putExtended(std::vector<uint8_t>& out, int rate)
{
    // Finds the exponent with 2^exponent <= rate < 2^(exponent+1): 44100 gives 15, stored with a
    // bias as 16398. The mantissa shift puts the leading 1 at bit 63.
    int exponent = 0;
    while ((2LL << exponent) <= rate)
        ++exponent;
    put(out, 16383 + exponent, 2, true);
    put(out, static_cast<uint64_t>(rate) << (63 - exponent), 8, true);
}

inline std::vector<uint8_t> aiffBytes(const Pcm& pcm, Container container)
{
    // Any container other than plain AIFF is AIFF-C; only "sowt" stores little-endian samples, and
    // AIFF never stores 8-bit samples unsigned.
    const bool compressed = container != Container::Aiff;
    const std::vector<uint8_t> data = sampleBytes(pcm, container != Container::AifcSowt, false);
    std::vector<uint8_t> comm;
    put(comm, pcm.channels, 2, true);
    put(comm, pcm.frames, 4, true);
    put(comm, pcm.bits, 2, true);
    putExtended(comm, pcm.rate);
    if (compressed) {
        putId(comm, container == Container::AifcSowt ? "sowt" : "fl32");
        // A Pascal string of length 0 followed by one pad byte keeps the chunk at an even size.
        put(comm, 0, 2, true);  // empty name, padded
    }
    std::vector<uint8_t> out;
    putId(out, "FORM");
    // The FORM size counts the type, the COMM header and body, the SSND header, SSND's offset and
    // block size, and the samples.
    put(out, 4 + 8 + comm.size() + 8 + 8 + data.size(), 4, true);
    putId(out, compressed ? "AIFC" : "AIFF");
    putId(out, "COMM");
    put(out, comm.size(), 4, true);
    append(out, comm);
    putId(out, "SSND");
    put(out, 8 + data.size(), 4, true);
    // The offset and block size are both zero, so the samples start right after them.
    put(out, 0, 8, true);
    append(out, data);
    return out;
}

inline std::vector<uint8_t> encode(const Pcm& pcm, Container container)
{
    return container == Container::Wave             ? waveBytes(pcm)
           : container == Container::WaveExtensible ? waveBytes(pcm, true)
                                                    : aiffBytes(pcm, container);
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A FLAC file of the test samples (16 or 24 bits) through libsndfile's encoder.
inline bool writeFlac(const std::string& path, const Pcm& pcm)
{
    // libsndfile converts the float samples to 16- or 24-bit integers; false means it could not
    // open the file or did not write every frame.
    SF_INFO info{};
    info.samplerate = pcm.rate;
    info.channels = pcm.channels;
    info.format = SF_FORMAT_FLAC | (pcm.bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    std::vector<float> interleaved;
    for (size_t f = 0; f < pcm.frames; ++f)
        for (int c = 0; c < pcm.channels; ++c)
            interleaved.push_back(testSample(f, c));
    const auto frames = static_cast<sf_count_t>(pcm.frames);
    const bool ok = sf_writef_float(file, interleaved.data(), frames) == frames;
    // The file is closed even when writing failed.
    return sf_close(file) == 0 && ok;
}

struct FixtureInstrument
{
    std::string name;
    std::vector<std::string> files;  // one layer each, velocity ranges split evenly
};

// drumkit.xml in the layout Hydrogen 0.9.7 and later writes (<instrumentComponent>); `legacy`:
// <layer> directly inside <instrument>, as before.
inline void writeDrumkitXml(const std::string& folder, const std::string& kitName,
                            const std::vector<FixtureInstrument>& instruments, bool legacy = false)
{
    // Names and file names go into the XML exactly as given.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<drumkit_info>\n<name>" +
                      kitName +
                      "</name>\n<author>Tests</author>\n<license>CC0</license>\n"
                      "<instrumentList>\n";
    int id = 0;
    for (const FixtureInstrument& instrument : instruments) {
        xml += "<instrument><id>" + std::to_string(id++) + "</id><name>" + instrument.name +
               "</name><volume>1</volume><gain>1</gain>\n";
        xml += legacy ? "" : "<instrumentComponent><name>Main</name>\n";
        const size_t n = instrument.files.size();
        for (size_t k = 0; k < n; ++k) {
            // Layer k of n covers k/n to (k+1)/n: with two layers, 0.000000 to 0.500000 and
            // 0.500000 to 1.000000, as std::to_string prints six decimals.
            xml += "<layer><filename>" + instrument.files[k] + "</filename><min>" +
                   std::to_string(static_cast<double>(k) / n) + "</min><max>" +
                   std::to_string(static_cast<double>(k + 1) / n) +
                   "</max><gain>1</gain><pitch>0</pitch></layer>\n";
        }
        xml += legacy ? "" : "</instrumentComponent>\n";
        xml += "</instrument>\n";
    }
    xml += "</instrumentList>\n</drumkit_info>\n";
    // Overwrites any existing drumkit.xml, which is how the tests give one folder of recordings a
    // new kit description.
    std::ofstream(fs::path(folder) / "drumkit.xml", std::ios::binary) << xml;
}

// A small kit: kick (two layers), snare, closed and open hi-hat, a tom and a crash, in the
// codings a kit may mix; 0.1 s each at 48 kHz.
inline void writeSmallKit(const std::string& folder, const std::string& kitName = "Small Kit")
{
    fs::create_directories(folder);
    // Both kick layers share these settings except for bits, which changes to 24 for the hard
    // layer.
    Pcm pcm{1, 48000, 16, false, 4800};
    writeBytes(folder + "/kick-soft.wav", waveBytes(pcm));
    pcm.bits = 24;
    writeBytes(folder + "/kick-hard.wav", waveBytes(pcm));
    writeBytes(folder + "/snare.aif", aiffBytes({2, 44100, 16, false, 4410}, Container::Aiff));
    writeBytes(folder + "/hat-closed.wav", waveBytes({2, 96000, 32, true, 9600}));
    writeBytes(folder + "/hat-open.wav", waveBytes({1, 22050, 8, false, 2205}));
    writeFlac(folder + "/tom.flac", {1, 44100, 16, false, 4410});
    // Eight channels, of which only the first two are expected to be kept.
    writeBytes(folder + "/crash.wav", waveBytes({8, 48000, 16, false, 4800}));
    writeDrumkitXml(folder, kitName,
                    {{"Kick", {"kick-soft.wav", "kick-hard.wav"}},
                     {"Snare", {"snare.aif"}},
                     {"Hat Closed", {"hat-closed.wav"}},
                     {"Hat Open", {"hat-open.wav"}},
                     {"Tom Hi", {"tom.flac"}},
                     {"Crash", {"crash.wav"}}});
}

}  // namespace bf::kitimport::test
