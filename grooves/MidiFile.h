// MidiFile: reader and writer of one standard MIDI file.
//
// Reading takes what it can: chunks follow one another until the data end or a chunk cannot be
// read; a track runs until its end-of-track event or the end of the data; the events read
// before a truncation stay. Note messages go to the source list, only while they lie within the
// first eight bars. Nothing is read past the given bytes.
//
// Writing produces format (caller's choice), one track, the track name, the time signature when
// its flag is set, and the source list's events (through its note map) as note-on/note-off on
// channel 1. No tempo event is written.
//
// Threads: any but RT (reading and writing allocate); one thread at a time per object.
#pragma once

#include "grooves/MidiEventList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

class MidiFile
{
public:
    static constexpr int32_t kMaxBars = 8;  // notes from the ninth bar on are dropped

    // Parses `size` bytes (nothing is kept of them). Every value below is reset first; the
    // source list keeps its storage and note map.
    void read(const uint8_t* data, size_t size) noexcept;

    // Values from the header chunk; 0 while no 6-byte "MThd" was read.
    int32_t format() const noexcept { return format_; }
    int32_t trackCount() const noexcept { return trackCount_; }
    int32_t division() const noexcept { return division_; }  // ticks per quarter note
    uint32_t ticksPerWholeNote() const noexcept { return ticksPerWholeNote_; }
    // Text of the last track-name event (meta type 3); empty when none.
    const std::string& trackName() const noexcept { return trackName_; }
    // Seconds per quarter note from the last tempo event; 0 when none.
    double tempo() const noexcept { return tempo_; }
    // Set by a time-signature event of length 4.
    bool timeSignaturePresent() const noexcept { return timeSignaturePresent_; }
    // Integer part of the longest track's length in whole notes, plus 1; 0 before any track.
    int32_t longestLength() const noexcept { return longestLength_; }

    // The notes as stored, and a scratch list for resolving (not touched by reading).
    MidiEventList& source() noexcept { return source_; }
    const MidiEventList& source() const noexcept { return source_; }
    MidiEventList& working() noexcept { return working_; }
    const MidiEventList& working() const noexcept { return working_; }

    // ---- writing ----
    void setFormat(int32_t format) noexcept { format_ = format; }
    // Ticks per quarter note, 1..32767 (others are limited to that range when writing); also
    // sets the ticks per whole note.
    void setDivision(int32_t division) noexcept;
    void setTrackName(std::string_view name) { trackName_.assign(name); }
    void setTimeSignaturePresent(bool present) noexcept { timeSignaturePresent_ = present; }

    // Builds the file in the output buffer and returns it (empty when out of memory). Events are
    // written in list order; an event earlier than its predecessor gets delta 0.
    const std::vector<uint8_t>& encode() noexcept;
    // encode(), then writes the bytes unchanged to `path`. False when the file cannot be
    // opened or fully written.
    bool write(const char* path) noexcept;

private:
    void resetForRead() noexcept;
    void encodeInto(std::vector<uint8_t>& out) const;

    int32_t format_ = 0;
    int32_t trackCount_ = 0;
    int32_t division_ = 0;
    uint32_t ticksPerWholeNote_ = 0;
    uint8_t runningStatus_ = 0;
    std::string trackName_;
    double tempo_ = 0.0;
    bool timeSignaturePresent_ = false;
    int32_t longestLength_ = 0;
    MidiEventList source_;
    MidiEventList working_;
    std::vector<uint8_t> output_;

    friend class MidiFileParser;
};

}  // namespace bf
