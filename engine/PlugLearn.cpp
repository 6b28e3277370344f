// Commands of MIDI learning and the editor's auditions.
#include "engine/Plug.h"
#include "engine/ValueEncoding.h"

#include <cmath>
#include <cstring>

namespace bf {
namespace {

constexpr int32_t kAuditionedNote = 170;

// Ids kept across a learn run and put back when it is cancelled: the pedal settings
// (153-158), the pressure and choke settings (159-166), "Midi Learn" and "MidiOn".
constexpr int32_t kPedalFirst = kParamPedalOn;
constexpr int32_t kPedalLast = kParamPedalSensitivity;
constexpr int32_t kChokeFirst = kParamPressureMinimum;
constexpr int32_t kChokeLast = kParamPressureChokeOn;

}  // namespace

void CPlug::playAudition(int32_t note, int32_t velocityMidi)
{
    NoteEvent e;
    e.note = note;
    e.velocityMidi = velocityMidi;
    e.velocity = static_cast<float>(velocityMidi) / 127.0f;
    noteOn(e);
}

void CPlug::auditionNote(float value)
{
    // The magnitude times 128 gives the note, and the sign picks the velocity. For example, -0.25
    // plays note 32 at velocity 0, which is a release. A result of 0 is ignored.
    const int32_t n = truncToInt(std::fabs(static_cast<double>(value)) * 128.0);
    if (n == 0)
        return;
    int32_t note = n;
    // The entry translates a kit-default note into the user's mapped note. Notes above 127, or
    // entries below 1, play unchanged.
    if (n <= 127 && noteMap_[n] >= 1)
        note = noteMap_[n];
    // Only presses are captured; releases are not.
    if (value >= 0.0f)
        capture(note, 127, 0);
    playAudition(note, value >= 0.0f ? 127 : 0);
}

void CPlug::auditionChannel(float value)
{
    const int32_t note = synth_.channelNote(truncToInt(static_cast<double>(value) * 128.0));
    // A channel note below 1 means the channel has no note to audition.
    if (note < 1)
        return;
    const int32_t played = note <= 127 && noteMap_[note] >= 1 ? noteMap_[note] : note;
    playAudition(played, 127);
    // The editor is told the unmapped note, scaled back by 128.
    sendToEditor(kAuditionedNote, static_cast<float>(note) / 128.0f);
}

void CPlug::startLearning()
{
    learn_.noteTarget = -1;
    learn_.mode = true;
    // The full values_ snapshot is what cancelLearning restores from. A noteTarget of -1 clears
    // any pending target.
    std::memcpy(learn_.backup, values_, sizeof(values_));
}

void CPlug::acceptLearning()
{
    learn_.mode = false;
    rebuildNoteMap();
}

void CPlug::cancelLearning()
{
    learn_.mode = false;
    const float* backup = learn_.backup;
    for (int32_t id = kPedalFirst; id <= kPedalLast; ++id)
        setParameter(id, backup[id]);
    // What the pedal ids now hold: restoring the chick switch can turn the pedal back on.
    for (int32_t id = kPedalFirst; id <= kPedalLast; ++id)
        sendParamToEditor(id, values_[id]);
    for (int32_t id :
         {kChokeFirst, kChokeFirst + 1, kChokeFirst + 2, kChokeFirst + 3, kChokeFirst + 4,
          kChokeFirst + 5, kChokeFirst + 6, kChokeLast, kParamMidiLearn, kParamMidiOn}) {
        setParameter(id, backup[id]);
        sendParamToEditor(id, values_[id]);
    }
    for (int32_t id = kParamMap1First; id <= kParamMappingLast; ++id) {
        // The mapping is restored into program_ as well as the live values, so a later setProgram
        // keeps it.
        program_.values[id] = backup[id];
        setParameter(id, backup[id]);
    }
    // The note map is rebuilt once, after all mapping ids are set, and before they are echoed.
    rebuildNoteMap();
    for (int32_t id = kParamMap1First; id <= kParamMappingLast; ++id)
        sendParamToEditor(id, values_[id]);
}

void CPlug::resetMapping()
{
    // The kit's own notes become the stored program mapping first, then the live values.
    for (int32_t i = 0; i < kNumMappingValues; ++i)
        program_.values[kParamMap1First + i] = kitMapping_[i];
    for (int32_t i = 0; i < kNumMappingValues; ++i) {
        const int32_t id = kParamMap1First + i;
        setParameter(id, kitMapping_[i]);
        sendParamToEditor(id, kitMapping_[i]);
    }
    rebuildNoteMap();
    // Pedal ids are all set before any is echoed, as in cancelLearning, so the editor sees their
    // final values.
    for (int32_t id = kPedalFirst; id <= kPedalLast; ++id)
        setParameter(id, kParameterTable[id].defaultValue);
    for (int32_t id = kPedalFirst; id <= kPedalLast; ++id)
        sendParamToEditor(id, values_[id]);
    // Pressure and choke ids return to their table defaults one at a time.
    for (int32_t id = kChokeFirst; id <= kChokeLast; ++id) {
        setParameter(id, kParameterTable[id].defaultValue);
        sendParamToEditor(id, values_[id]);
    }
}

}  // namespace bf
