// FindSession: the notes played into the editor's find mode, as the processor captures them
// (records of kRecordSize bytes: float32 seconds since arming, float32 the host's tempo while
// its transport played or 0, note, velocity, two zero bytes; little-endian), and the search
// over them.
//
// Only the latest GrooveFinder::kMaxNotes notes are kept. The search uses the host's tempo
// when it played under most of the notes kept (playing along), else it estimates the tempo.
//
// Threads: one thread at a time (the editor's); search may run anywhere but RT. Nothing
// throws; records are hostile input: partial records, times that are not numbers and notes
// outside 0..127 are left out.
#pragma once

#include "grooves/GrooveFinder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bf {

class FindSession
{
public:
    static constexpr size_t kRecordSize = 12;

    // Forgets every note (arming again).
    void clear() noexcept { notes_.clear(), tempos_.clear(); }
    // Takes `size` bytes of whole records; a partial record at the end is left out.
    void take(const uint8_t* bytes, size_t size) noexcept;
    size_t noteCount() const noexcept { return notes_.size(); }
    const std::vector<PlayedNote>& notes() const noexcept { return notes_; }
    // The host's tempo (bpm) when it played under more than half of the notes, else 0.
    double hostTempo() const noexcept;

    // Ranks the library for the notes kept, read through the note map (128 entries, see
    // kitNotesFor; null for none). As GrooveFinder::search.
    bool search(const GrooveFinder& finder, const int8_t* noteMap, size_t top,
                FinderResult& result) const noexcept;

private:
    std::vector<PlayedNote> notes_;
    std::vector<float> tempos_;  // by note: the host's tempo, 0 when not playing
};

}  // namespace bf
