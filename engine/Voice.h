// IVoice: one sounding note of a player. Called on the thread that owns the core (RT): no
// operation allocates, locks or waits.
#pragma once

#include "engine/NoteEvent.h"

#include <cstdint>

namespace bf {

class IVoice
{
public:
    virtual ~IVoice() = default;

    virtual bool isPlaying() const = 0;
    // Cuts the voice off at once.
    virtual void stop() = 0;
    // Starts the note described by the event (sound, gain, sample offset in the block).
    virtual void noteOn(const NoteEvent& e) = 0;
    // Fades the voice out as the request says (sample offset, fade times); see CVoiceDrum.
    virtual void release(const NoteEvent& request) = 0;
    // Rewinds to the first frame and marks the voice playing.
    virtual void start() = 0;
    // Adds the next `frames` frames, times `scale`, into outputs[0..channelCount-1]
    // (channelCount 1 or 2). scale 0 advances the voice without adding anything.
    virtual void render(float* const* outputs, int32_t frames, int32_t channelCount,
                        float scale) = 0;
};

}  // namespace bf
