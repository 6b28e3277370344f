// Anything that takes notes: the core (from the groove player and its own auditions) and,
// later, the synth. Called on the thread that owns the core.
#pragma once

#include "engine/NoteEvent.h"

#include <cstdint>

namespace bf {

class INoteReceiver
{
public:
    virtual ~INoteReceiver() = default;

    // Plays the note. The return value is receiver-specific (the core returns 1).
    virtual int32_t noteOn(const NoteEvent& e) = 0;
    // Ends the note where that matters (drum sounds are one-shots).
    virtual void noteOff(const NoteEvent& e) = 0;
};

}  // namespace bf
