// libFuzzer target: the finder's inputs. The bytes are read as a standard MIDI file and, in
// turn, as the processor's captured-note records; both are searched in a small library of
// three grooves (a rock beat, a shuffle and toms) with one fill, with and without a tempo.
#include "grooves/FindSession.h"
#include "grooves/GrooveFinder.h"
#include "grooves/GrooveLibrary.h"
#include "grooves/MidiFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// One bar repeated `bars` times: (tick, note) pairs per bar at division 480.
std::vector<uint8_t> grooveFile(const std::vector<std::pair<uint32_t, int16_t>>& bar, int bars)
{
    bf::MidiFile file;
    file.setDivision(480);
    file.setTrackName("groove");
    for (int b = 0; b < bars; ++b)
        for (const auto& [tick, note] : bar) {
            const uint32_t at = static_cast<uint32_t>(b) * 1920 + tick;
            file.source().add({note, 100, at / 1920.0f, at, true});
            file.source().add({note, 0, (at + 60) / 1920.0f, at + 60, false});
        }
    return file.encode();
}

struct Library
{
    bf::GrooveLibrary library;
    bf::GrooveFinder finder;

    Library()
    {
        const std::vector<std::vector<uint8_t>> files = {
            grooveFile({{0, 36},
                        {0, 42},
                        {480, 42},
                        {480, 38},
                        {960, 36},
                        {960, 42},
                        {1440, 38},
                        {1440, 42}},
                       2),
            grooveFile({{0, 36}, {0, 51}, {320, 51}, {480, 38}, {480, 51}, {800, 51}}, 2),
            grooveFile({{0, 48}, {240, 48}, {480, 45}, {720, 45}, {960, 41}, {1440, 36}}, 1),
            grooveFile({{0, 38}, {120, 38}, {240, 38}, {360, 38}, {960, 48}, {1440, 41}}, 1),
        };
        std::vector<uint8_t> block;
        std::string xml = "<GrooveDef FromFile=\"1\"><SuperStyle Name=\"S\"><Style Name=\"T\">";
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string item = "Name=\"" + std::to_string(i) + "\" Offset=\"" +
                                     std::to_string(block.size()) + "\" Size=\"" +
                                     std::to_string(files[i].size()) + "\"";
            xml += i < 3 ? "<Groove " + item + (i == 2 ? ">" : "/>") : "<Fill " + item + "/>";
            block.insert(block.end(), files[i].begin(), files[i].end());
        }
        xml += "</Groove></Style></SuperStyle></GrooveDef>";
        library.loadFromMemory(xml, block.data(), block.size());
        finder.build(library);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Library shared;
    static int8_t map[128];
    for (int i = 0; i < 128; ++i)
        map[i] = static_cast<int8_t>(i % 5 == 0 ? 127 - i : -1);

    std::vector<bf::PlayedNote> notes;
    double tempo = 0.0;
    bf::readPlayedNotes(data, size, notes, tempo);
    bf::FinderResult result;
    shared.finder.search(notes, bf::identityKitNotes(), tempo, 3, result);
    shared.finder.search(notes, bf::kitNotesFor(map), 0.0, 3, result);

    bf::FindSession session;
    session.take(data, size);
    session.search(shared.finder, map, 3, result);
    for (const bf::FinderMatch& m : result.grooves)
        if (m.score < 0.0f || m.score > 1.0f)
            __builtin_trap();
    return 0;
}
