// The capture of played notes for the editor's find mode.
#include "engine/ByteOrder.h"
#include "engine/Plug.h"

#include <cstring>

namespace bf {

// Every event still reaches hostNoteOn. It is also recorded only if capture is armed, the channel
// is accepted and the velocity is positive, so velocity-0 note-offs are never captured.
void CPlug::inputNoteOn(const NoteEvent& e)
{
    if (captureArmed_ && midi_.acceptsNote(e.channel) && e.velocityMidi > 0)
        capture(e.note, e.velocityMidi, e.sampleOffset);
    hostNoteOn(e);
}

void CPlug::capture(int32_t note, int32_t velocity, int32_t sampleOffset)
{
    if (!captureArmed_ || note < 0 || note > 127)
        return;
    // An unset or zero rate falls back to 44100, which keeps the division below finite.
    const double rate = sampleRate_ > 0.0 ? sampleRate_ : 44100.0;
    // The time is (captureFrames_ + the offset, with negative offsets read as 0) / rate. For
    // example, 88200 + 0 frames at 44100 gives 2.0 seconds.
    const double frames = static_cast<double>(captureFrames_) +
                          static_cast<double>(sampleOffset > 0 ? sampleOffset : 0);
    const bool playing = timeInfoFilled_ && (timeInfo_.flags & kTimeTransportPlaying) != 0 &&
                         (timeInfo_.flags & kTimeTempoValid) != 0 && timeInfo_.tempo > 0.0;
    uint8_t record[kPlayedNoteSize] = {};
    putLEFloat(record, static_cast<float>(frames / rate));
    // The tempo is written only while the transport plays with a valid, positive tempo; otherwise
    // it is 0.
    putLEFloat(record + 4, playing ? static_cast<float>(timeInfo_.tempo) : 0.0f);
    record[8] = static_cast<uint8_t>(note);
    record[9] = static_cast<uint8_t>(velocity < 1 ? 1 : velocity > 127 ? 127 : velocity);
    sendDataToEditor(kPlayedNotesData, record, kPlayedNoteSize);
}

}  // namespace bf
