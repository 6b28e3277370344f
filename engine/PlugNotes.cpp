#include "engine/Plug.h"
#include "engine/ValueEncoding.h"

namespace bf {

int32_t CPlug::noteOn(const NoteEvent& e)
{
    hostNoteOn(e);
    if (switchOn(values_[kParamMidiOn]))
        sendMidiOut(e);
    return 1;
}

void CPlug::noteOff(const NoteEvent& e)
{
    if (switchOn(values_[kParamMidiOn]))
        sendMidiOut(e);
}

void CPlug::hostNoteOn(const NoteEvent& e)
{
    if (!midi_.acceptsNote(e.channel) || !midi_.globalOn)
        return;
    // Learning, chokes by note and the synth's note-on (with the hit notifications) follow here
    // with MIDI input and the synth.
}

void CPlug::midiShortMessage(const uint8_t* bytes, int32_t /*sampleOffset*/)
{
    if (bytes == nullptr || !midi_.acceptsMessage(bytes[0] & 0x0f))
        return;
    // Learning, poly-pressure chokes, the hi-hat pedal and the kit's controller handling follow
    // here with MIDI input.
}

}  // namespace bf
