// libFuzzer target: the standard MIDI file reader on arbitrary bytes, then the writer on what it
// read (through a note map), and the reader again on the written file.
#include "grooves/MidiFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int8_t map[128];
    for (int i = 0; i < 128; ++i)
        map[i] = static_cast<int8_t>(i % 3 == 0 ? -1 : 127 - i);

    bf::MidiFile file;
    file.read(data, size);
    file.source().setNoteMap(map);
    file.source().applyVelocityOffset(size % 2 == 0 ? 17 : -17);
    file.setTimeSignaturePresent(true);
    const std::vector<uint8_t>& written = file.encode();
    bf::MidiFile again;
    again.read(written.data(), written.size());
    return 0;
}
