// fuzz_seeds <folder>: writes the seed inputs of every fuzz target into <folder>/<target>/.
// Each input is made by the code that makes such data for real, or by the test fixtures that
// stand in for it, so the fuzzers start from well-formed files and mutate from there.
#include "engine/ByteOrder.h"
#include "engine/Plug.h"
#include "host/HostContext.h"
#include "public.sdk/source/common/memorystream.h"
#include "settings/MappingPreset.h"
#include "settings/PointerFile.h"
#include "shell/Vst3Plugin.h"
#include "tests/content/ContentFixture.h"
#include "tests/engine/TestKit.h"
#include "tests/gui/text_widgets/FixtureFont.h"
#include "tests/support/GrooveFixture.h"
#include "tools/mkpresets/ShippedPresets.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Set from the single argument in main before any generator runs. Every seed folder is made below
// it.
std::filesystem::path g_root;
// Set by any failed write or check. The remaining generators still run, and main turns this flag
// into exit status 1.
bool g_failed = false;

// Copies the characters byte for byte, with no terminator added.
Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Writes one seed as g_root/target/name and replaces an older file of that name. An error from
// create_directories is not acted on here; a folder that could not be made shows up as the failed
// stream below.
void put(const std::string& target, const std::string& name, const Bytes& bytes)
{
    const std::filesystem::path folder = g_root / target;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // The stream state after write covers both an open that failed and a write that failed.
    if (!file) {
        std::fprintf(stderr, "fuzz_seeds: cannot write %s/%s\n", target.c_str(), name.c_str());
        g_failed = true;
    }
}

void put(const std::string& target, const std::string& name, const std::string& text)
{
    put(target, name, bytesOf(text));
}

// Makes preset names usable as file names, e.g. "Kit One" becomes "Kit-One".
std::string dashed(std::string name)
{
    std::replace(name.begin(), name.end(), ' ', '-');
    return name;
}

// Takes a by value, so the caller's first vector is left as it was and the joined copy is
// returned.
Bytes cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The state chunk a fresh processor saves.
Bytes savedState()
{
    // Builds a processor against a fresh host context and copies exactly getSize() bytes from the
    // memory stream. The stream is released, then the processor is terminated before it is
    // released.
    auto context = bf::host::HostContext::make();
    auto* processor = new bf::CVst3Plugin();
    processor->initialize(context->unknown());
    auto* stream = new Steinberg::MemoryStream();
    processor->getState(stream);
    Bytes out(stream->getData(), stream->getData() + stream->getSize());
    stream->release();
    processor->terminate();
    processor->release();
    return out;
}

void stateChunks()
{
    const Bytes state = savedState();
    // Only a chunk of exactly kChunkSize bytes is used as the base. On any other size, no state
    // seed is written and the run is marked failed.
    if (state.size() != static_cast<size_t>(bf::CPlug::kChunkSize)) {
        std::fprintf(stderr, "fuzz_seeds: the processor saved %zu bytes\n", state.size());
        g_failed = true;
        return;
    }
    // Overwrites the first four bytes with the little-endian value 1.
    Bytes older = state;  // version 1: the note mapping two octaves lower
    bf::putLE32(older.data(), 1);
    // Keeps the 8 leading bytes plus 50 four-byte values: 8 + 200 = 208 bytes.
    Bytes partial(state.begin(), state.begin() + 8 + 4 * 50);
    // For a chunk of N bytes, the tag makes N + 4 bytes, and N + 12 is stored little-endian at
    // offset 4. The 12-byte tail appended next is the value 8 followed by eight payload bytes,
    // giving N + 16 bytes in all.
    Bytes extended = cat(state, bytesOf("BFX1"));
    bf::putLE32(extended.data() + 4, static_cast<uint32_t>(extended.size() + 8));
    extended = cat(extended, Bytes{8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
    // Both targets get the same four seeds under the same names.
    for (const char* target : {"fuzz_state_chunk", "fuzz_controller"}) {
        put(target, "default", state);
        put(target, "version1", older);
        put(target, "first-50-values", partial);
        put(target, "with-extension", extended);
    }
}

void processorCalls()
{
    // Command bytes: 0 message, 1 parameter change, 2 event, 3 process a block.
    put("fuzz_processor", "note-and-blocks",
        Bytes{2,  0, 3, 0, 36, 0, 0, 0, 0, 100, 3,  0, 64, 3, 0,
              64, 1, 0, 0, 0,  1, 8, 0, 0, 0,   50, 3, 1,  32});
    put("fuzz_processor", "message-and-block",
        Bytes{0, 7, 0, 0, 0, 3, 0, 0, 0, 1, 4, 1, 2, 3, 4, 0, 3, 0, 64});
}

// The folder is made here because writeContentFile writes its file directly instead of going
// through put.
void contentFiles()
{
    const std::filesystem::path folder = g_root / "fuzz_content_file";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::vector<bf::test::TestPiece> pieces = bf::test::factoryLikePieces();
    // Every piece is cut to one layer holding one 8-frame sound. Pieces 1 and 3 are then varied
    // with layer tops, stereo and two-sound layers, mutes and a fade.
    for (auto& piece : pieces)
        piece.layers = {{bf::test::TestSound{.frames = 8}}};
    pieces[1].layerTops = {60, 127};
    pieces[1].layers = {{bf::test::TestSound{.frames = 6, .channels = 2}},
                        {bf::test::TestSound{.frames = 4, .secondLevel = 0.25f},
                         bf::test::TestSound{.frames = 5, .rampTo = 0.0f}}};
    pieces[3].mutes = "5,6";
    pieces[3].fadeMs = 40;
    // A failed writeContentFile only marks the run failed; no message is printed.
    if (!bf::test::writeContentFile((folder / "seventeen-pieces").string(), pieces))
        g_failed = true;
    put("fuzz_content_file", "one-piece", bf::test::namedKit("Kick"));

    const std::string document = bf::test::instDef(
        "<Instrument Id=\"1\" Name=\"Snare\" Midi=\"38\" Mixer=\"2\" V1=\"64\" V2=\"127\">" +
        bf::test::sound(1, "soft.wav", 1, 2, 44100, 0) +
        bf::test::sound(2, "hard.wav", 2, 2, 48000, 4, 12, "Vol=\"0.8\" MaxComp=\"0.5\"") +
        "</Instrument>");
    put("fuzz_content_xml", "definitions", "<?xml version=\"1.0\"?>\n" + document);
    // A document type with an internal entity, a comment and an escaped ampersand, for the XML
    // reader.
    put("fuzz_content_xml", "doctype",
        "<!DOCTYPE InstDef [<!ENTITY n \"36\">]><InstDef V=\"210\"><!-- c -->"
        "<Instrument Midi=\"&n;\" Name=\"A &amp; B\"/></InstDef>");

    bf::test::WaveSpec stereo;
    stereo.data = bf::test::pcm16({1, -1, 300, -300, 32767, -32768});
    put("fuzz_content_riff", "stereo16", bf::test::waveFile(stereo));
    bf::test::WaveSpec mono;
    mono.channels = 1;
    mono.data = bf::test::pcm16({5, 6, 7});
    mono.dataFirst = true;
    // Same writer as the stereo seed, with one channel and dataFirst set.
    put("fuzz_content_riff", "mono16-data-first", bf::test::waveFile(mono));

    // The kit import: the first byte chooses a recording (0), a drumkit.xml (1) or an archive.
    put("fuzz_kit_import", "recording-stereo16",
        cat(Bytes{0}, bytesOf(bf::test::waveFile(stereo))));
    // The leading byte 0 selects the recording branch of the kit import target (data[0] % 3).
    put("fuzz_kit_import", "recording-mono16", cat(Bytes{0}, bytesOf(bf::test::waveFile(mono))));
    // The leading byte 1 selects the branch that writes the rest as drumkit.xml and loads the kit
    // from that folder.
    put("fuzz_kit_import", "drumkit-xml",
        cat(Bytes{1}, bytesOf("<?xml version=\"1.0\"?>\n<drumkit_info><name>Kit</name>"
                              "<instrumentList><instrument><id>0</id><name>Kick</name>"
                              "<gain>1</gain><layer><filename>kick.wav</filename><min>0</min>"
                              "<max>1</max><gain>1</gain></layer></instrument>"
                              "<instrument><id>1</id><name>Snare</name>"
                              "<filename>snare.flac</filename></instrument>"
                              "</instrumentList></drumkit_info>\n")));
}

void grooves()
{
    bf::test::GrooveFixture fixture;
    fixture.groove({{36, 100, 0.0, 0.1}, {38, 90, 0.5, 0.1}, {42, 70, 0.25, 0.05}})
        .fill({{45, 80, 0.0, 0.1}, {49, 127, 0.75, 0.2}})
        .groove({{36, 110, 0.0, 0.05}, {46, 60, 0.375, 0.1}}, 3, 2);
    // Laid out as the catalogue target splits its input: the document text, one zero byte, then
    // the MIDI block. This only holds while the catalogue text contains no zero byte.
    put("fuzz_groove_catalogue", "two-grooves",
        cat(bytesOf(fixture.catalogue()), cat(Bytes{0}, fixture.block())));

    bf::test::GrooveFixture single;
    single.groove({{36, 100, 0.0, 0.1}, {38, 90, 0.5, 0.1}, {44, 50, 0.75, 0.125}}, 7, 3);
    // The catalogue text is dropped here; catalogue() is still called before block() is read, as
    // in the fixture below.
    single.catalogue();
    put("fuzz_midi_file", "groove", single.block());
    bf::test::GrooveFixture fill;
    fill.groove({}).fill({{49, 120, 0.0, 0.5}});
    fill.catalogue();
    put("fuzz_midi_file", "empty-groove-and-fill", fill.block());
    // The same bytes seed the finder target, which reads them both as a MIDI file and as
    // captured-note records.
    put("fuzz_groove_finder", "groove", single.block());

    // The player's input: (operation, length, payload) triples; operation 0 hands over a
    // groove record, 1 plays a block, 2 sets the tempo, 3 the rate.
    for (const auto& [name, slot] :
         {std::pair{"groove", bf::test::GrooveFixture::grooveSlot(0)},
          std::pair{"two-bars", bf::test::GrooveFixture::grooveSlot(1, 2, 10)},
          std::pair{"fill", bf::test::GrooveFixture::fillSlot(0, 0)}}) {
        const bf::GrooveSlot::Record record = slot.toBytes();
        // The operation byte is 0x80 | 8 = 136. The record length follows in a single byte.
        Bytes input{0x80 | (2 << 2), static_cast<uint8_t>(record.size())};
        input.insert(input.end(), record.begin(), record.end());
        input = cat(input, Bytes{2, 70, 1, 200, 1, 13, 3, 6, 1, 255, 1, 255});
        put("fuzz_groove_player", name, input);
    }
}

void fontMetrics()
{
    put("fuzz_font_metrics", "fixture-font", bf::test::fixtureMetrics());
    put("fuzz_font_metrics", "three-glyphs", bf::test::fixtureMetrics(true, 3, 96));
}

void mappingPresets()
{
    // Each shipped preset gives four seeds: the whole encoding, cuts at the legacy size and at the
    // e-drum offset, and the whole encoding followed by five extra bytes.
    for (const auto& preset : bf::presets::shippedPresets()) {
        const bf::MappingPresetBytes encoded = bf::EncodeMappingPreset(preset.values);
        const Bytes whole(encoded.begin(), encoded.end());
        const std::string name = dashed(preset.fileName);
        put("fuzz_mapping_preset", name, whole);
        put("fuzz_mapping_preset", "older-" + name,
            Bytes(whole.begin(), whole.begin() + bf::kLegacyMappingPresetSize));
        put("fuzz_mapping_preset", "notes-only-" + name,
            Bytes(whole.begin(), whole.begin() + bf::kMappingPresetEdrumOffset));
        put("fuzz_mapping_preset", "longer-" + name, cat(whole, bytesOf("extra")));
    }
}

void settingFiles()
{
    // Pointer file seeds with CRLF, LF only, blank lines and a lone CR between quoted and unquoted
    // text.
    put("fuzz_pointer_file", "both-lines", "\"/tmp\"\r\n\"/tmp/content/\"\r\n");
    put("fuzz_pointer_file", "unquoted-content-folder", "/tmp\n");
    put("fuzz_pointer_file", "blank-lines", "\r\n\r\n\"/\" note\r\rmore\n");
    // Scaling values with and without '%', language codes in two cases, and flag values, some with
    // trailing line ends. They are written as value0 to value8.
    const char* const values[] = {"100 %", "150", "80 %\r\n", "de",     "PT",
                                  "1",     "0",   "true",     "false\n"};
    int n = 0;
    for (const char* value : values)
        put("fuzz_setting_files", "value" + std::to_string(n++), std::string(value));
}

}  // namespace

// Exactly one argument, the seed root, is accepted; anything else prints the usage and returns 2.
// Each generator writes its own targets, and a failure in one does not stop the others.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    g_root = argv[1];
    stateChunks();
    processorCalls();
    contentFiles();
    grooves();
    fontMetrics();
    mappingPresets();
    settingFiles();
    return g_failed ? 1 : 0;
}
