// Kit loading: reading a content file, decoding its samples and converting them to 48 kHz.
//
// The content file is taken from $BF_CONTENT_FILE, else the one the build puts beside the
// plug-in module, else (or with BF_CONTENT_FILE=synthetic) a synthetic kit of about 17 MB
// written to a temporary folder. Reported:
// time per load, content bytes processed per second, and the decoded kit's size in memory.
#include "content/ContentFormat.h"
#include "content/KitContent.h"
#include "content/XmlReader.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace bf {
namespace {

namespace fs = std::filesystem;

// Two bytes, low byte first, of `v` cut to 16 bits. For example, -1 gives 0xFF, 0xFF.
std::string le16(int v)
{
    const auto u = static_cast<uint16_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

// 12 pieces, 4 velocity layers of 2 alternatives, each a stereo second of decaying noise.
void writeSyntheticKit(const fs::path& file)
{
    // The kit has 12 × 4 × 2 = 96 sounds. Each takes 44100 frames × 2 channels × 2 bytes = 176400
    // bytes, so the sample data totals 16934400 bytes, the "about 17 MB" of the file's header.
    constexpr int kPieces = 12;
    constexpr int kLayers = 4;
    constexpr int kAlternates = 2;
    constexpr int kFrames = 44100;
    std::string xml = "<InstDef V=\"210\" FromFile=\"0\">\n";
    std::string data;
    uint32_t noise = 22222;
    for (int piece = 0; piece < kPieces; ++piece) {
        xml += "<Instrument Id=\"" + std::to_string(piece + 1) + "\" Name=\"Piece " +
               std::to_string(piece + 1) + "\" Midi=\"" + std::to_string(36 + piece) +
               "\" Mixer=\"" + std::to_string(piece + 1) + "\" V1=\"32\" V2=\"64\" V3=\"96\">\n";
        for (int layer = 0; layer < kLayers; ++layer) {
            for (int alt = 0; alt < kAlternates; ++alt) {
                // `Offset` is the size of `data` before this sound's samples are appended, so it
                // is the sound's byte offset inside the data section that follows the marker.
                xml += "<Sound Group=\"" + std::to_string(layer + 1) + "\" Path=\"p" +
                       std::to_string(piece) + "_" + std::to_string(layer) + "_" +
                       std::to_string(alt) + ".wav\" Chan=\"2\" nSmp=\"" + std::to_string(kFrames) +
                       "\" Rate=\"44100\" Offset=\"" + std::to_string(data.size()) +
                       "\" Offset1=\"-1\" Vol=\"1\"/>\n";
                // Channels are written one after the other, not interleaved: all 44100 frames of
                // channel 0, then all of channel 1.
                for (int channel = 0; channel < 2; ++channel) {
                    for (int i = 0; i < kFrames; ++i) {
                        // A 32-bit linear congruential generator wrapping modulo 2^32. `noise >>
                        // 16` minus 32768 spans -32768 to 32767. This is scaled by 0.8 and by
                        // exp(-i/8000), which is about 0.37 at frame 8000 and about 0.004 at the
                        // last frame.
                        noise = noise * 1664525u + 1013904223u;
                        const double envelope = std::exp(-i / 8000.0);
                        data += le16(static_cast<int>(
                            envelope * (static_cast<int>(noise >> 16) - 32768) * 0.8));
                    }
                }
            }
        }
        xml += "</Instrument>\n";
    }
    xml += "</InstDef>\n";
    // The file's layout is the XML definitions, then the content marker, then the raw samples.
    // BM_ParseDefinitions finds the marker to cut off the XML.
    std::ofstream out(file, std::ios::binary);
    out << xml;
    out.write(reinterpret_cast<const char*>(kContentMarker), kContentMarkerBytes);
    out << data;
}

// A folder holding the content file under the name the loader looks for.
struct BenchContent
{
    fs::path folder;
    fs::path file;
    std::string origin;

    // BF_CONTENT_FILE=synthetic forces the generated kit. Any other non-empty value is taken as a
    // path. Without it, the bundle's content file is used if it exists; otherwise the kit is
    // generated. `origin` becomes the benchmark label.
    BenchContent()
    {
        folder = fs::temp_directory_path() / ("bf_content_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        fs::path source;
        const char* env = std::getenv("BF_CONTENT_FILE");
        const std::string choice = env != nullptr ? env : "";
        if (choice == "synthetic") {
            // written below
        } else if (!choice.empty()) {
            source = choice;
            origin = "BF_CONTENT_FILE";
        } else if (fs::exists(BF_BUNDLE_CONTENT)) {
            source = BF_BUNDLE_CONTENT;
            origin = "bundle";
        }
        file = folder / kContentFileNames[0];
        if (!source.empty()) {
            // The link points at an absolute path, so a relative BF_CONTENT_FILE still resolves
            // from inside the temporary folder.
            fs::create_symlink(fs::absolute(source), file);
        } else {
            writeSyntheticKit(file);
            origin = "synthetic";
        }
    }
    ~BenchContent()
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

BenchContent& content()
{
    // Built once, on the first benchmark that asks, and shared by all three. Its destructor
    // removes the folder when the program exits.
    static BenchContent instance;
    return instance;
}

// An estimate from the entries rather than a measurement: two float arrays of `nSmp` for a sound
// with samples, two more for a second version. With samples alone and `nSmp` 44100, that is 2 ×
// 44100 × 4 = 352800 bytes.
double kitMegabytes(const KitContent& kit)
{
    double bytes = 0;
    for (int32_t i = 0; i < kit.soundCount(); ++i) {
        const SoundEntry* s = kit.soundAt(i);
        const int arrays = (s->hasSamples() ? 2 : 0) + (s->hasSecondVersion() ? 2 : 0);
        bytes += static_cast<double>(arrays) * s->nSmp * sizeof(float);
    }
    return bytes / (1024.0 * 1024.0);
}

void BM_LoadAndConvert48k(benchmark::State& state)
{
    BenchContent& c = content();
    ContentSources sources;
    sources.moduleFolder = c.folder.string() + "/";
    const auto fileBytes = static_cast<int64_t>(fs::file_size(c.file));
    KitContent kit;
    int32_t pieces = 0;
    for (auto _ : state) {
        int32_t variant = -1;
        // `variant` is set to -1 again before each load because `load` takes it by reference.
        pieces = kit.load(48000, variant, sources);
        benchmark::DoNotOptimize(pieces);
    }
    state.SetBytesProcessed(state.iterations() * fileBytes);
    state.counters["pieces"] = pieces;
    state.counters["sounds"] = kit.soundCount();
    state.counters["fileMB"] = static_cast<double>(fileBytes) / (1024.0 * 1024.0);
    state.counters["kitMB"] = kitMegabytes(kit);
    state.SetLabel(c.origin);
}
BENCHMARK(BM_LoadAndConvert48k)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_ParseDefinitions(benchmark::State& state)
{
    BenchContent& c = content();
    std::ifstream in(c.file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps only the text before the marker, so the timing covers the XML definitions and not the
    // sample data.
    text.resize(
        text.find(std::string(reinterpret_cast<const char*>(kContentMarker), kContentMarkerBytes)));
    for (auto _ : state) {
        auto doc = XmlDocument::parseText(text);
        benchmark::DoNotOptimize(doc.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseDefinitions)->Unit(benchmark::kMicrosecond);

void BM_FindSound(benchmark::State& state)
{
    BenchContent& c = content();
    ContentSources sources;
    sources.moduleFolder = c.folder.string() + "/";
    KitContent kit;
    int32_t variant = -1;
    kit.load(48000, variant, sources);
    int32_t note = 0;
    for (auto _ : state) {
        // The note runs from 0 to 127 and the velocity `1 + (note * 7) % 127` stays within 1 to
        // 127. For example, note 20 gives 1 + 140 % 127 = 14.
        const SoundPick pick = kit.findSound(note, 1 + (note * 7) % 127);
        benchmark::DoNotOptimize(pick.sound);
        note = (note + 1) & 127;
    }
}
BENCHMARK(BM_FindSound);

}  // namespace
}  // namespace bf
