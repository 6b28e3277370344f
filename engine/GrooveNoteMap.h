// The note map of the grooves. The groove library's notes are the kit's own notes; under the
// user's mapping a piece plays from another note, so grooves sent to the kit, to MIDI out or to
// a MIDI file go through a map of 128 signed entries: entry n is the note that now plays the
// piece whose kit note is n, or -1 where no piece has kit note n or that piece has no note now
// (the groove's note then stays as it is).
//
// Pure; any thread, including RT.
#pragma once

#include "engine/ValueEncoding.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace bf {

inline constexpr int32_t kNoteMapSize = 128;

// `kitNotes` and `notes`: the kit's and the user's main note of each piece as parameter values
// (noteToValue); pieces beyond the shorter span are left out.
inline void buildGrooveNoteMap(std::span<const float> kitNotes, std::span<const float> notes,
                               std::span<int8_t, kNoteMapSize> map)
{
    std::fill(map.begin(), map.end(), int8_t{-1});
    const size_t pieces = std::min(kitNotes.size(), notes.size());
    for (size_t piece = 0; piece < pieces; ++piece) {
        const int32_t kitNote = valueToNote(kitNotes[piece]);
        if (kitNote < 0 || kitNote >= kNoteMapSize)
            continue;
        const int32_t note = valueToNote(notes[piece]);
        map[static_cast<size_t>(kitNote)] =
            static_cast<int8_t>(note >= 0 && note < kNoteMapSize ? note : -1);
    }
}

}  // namespace bf
