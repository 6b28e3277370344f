// Standard MIDI files for the renderer: a reader that turns every track of a format 0 or 1 file
// into one time-ordered list of channel events (notes, poly pressure, controllers) with their
// times in seconds through the file's tempo map, and a writer of format-0 files. Runs on the
// tool's only thread; allocates freely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bf::tool {

struct SmfEvent
{
    double seconds = 0.0;  // from the start of the file
    uint64_t tick = 0;
    uint8_t status = 0;  // channel message status byte (0x80..0xEF)
    uint8_t data1 = 0;
    uint8_t data2 = 0;

    int32_t channel() const { return status & 0x0f; }
    int32_t kind() const { return status & 0xf0; }
    // A note-on with velocity 0 counts as a note-off.
    bool isNoteOn() const { return kind() == 0x90 && data2 > 0; }
};

struct SmfSong
{
    int32_t format = 0;
    int32_t trackCount = 0;
    int32_t division = 0;          // ticks per quarter note; negative: SMPTE frames (high byte)
    std::vector<SmfEvent> events;  // channel messages, in time order (ties in file order)
    double lengthSeconds = 0.0;    // time of the last event of any kind (end of track included)
    int32_t tempoChanges = 0;      // tempo events found
    double firstTempo = 0.0;       // quarter notes per minute of the first tempo event; 0: none
};

// Reads `size` bytes of a standard MIDI file. A tempo above 0 (quarter notes per minute)
// replaces the file's tempo map. Returns false with a message for data that is not a MIDI file
// or is cut short inside the header or a track's events.
bool readSmf(const uint8_t* data, size_t size, double tempoOverride, SmfSong& song,
             std::string& error);
bool readSmfFile(const std::string& path, double tempoOverride, SmfSong& song, std::string& error);

// One event of a file to write: a channel message at a tick.
struct SmfOut
{
    uint32_t tick = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

// A format-0 file: division ticks per quarter note, one tempo (quarter notes per minute), a
// 4/4 time signature, a track name and the events (sorted by tick here, stable).
std::vector<uint8_t> writeSmf(int32_t division, double tempo, const std::string& trackName,
                              std::vector<SmfOut> events);
bool writeSmfFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace bf::tool
