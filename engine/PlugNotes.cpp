/*
 * Routes incoming notes and MIDI short messages to the synth, MIDI out and the editor. noteOn
 * passes each note through hostNoteOn, which may first store a learned note, then applies the
 * cymbal choke notes, then plays the note and reports the channel and piece to the editor.
 * midiShortMessage filters by channel, handles learning of pressure and controllers, and then uses
 * poly pressure as a choke and controllers for the hi-hat pedal. The pedal's closing chick is
 * played straight on the synth and never reaches MIDI out.
 */
#include "engine/Plug.h"
#include "engine/ValueEncoding.h"

namespace bf {
namespace {

// Editor notifications of MIDI input.
constexpr int32_t kChannelHit = 171;
constexpr int32_t kPieceHit = 172;
constexpr int32_t kLearnedNote = 187;
constexpr int32_t kLearnedController = 188;
constexpr int32_t kLearnedPressure = 189;

// Kit pieces (1-based) that the cymbal choke notes silence.
constexpr int32_t kAllCymbals[] = {11, 12, 13, 14, 16, 17};
constexpr int32_t kRidePieces[] = {11, 12};
constexpr int32_t kCrashLeftPiece = 13;
constexpr int32_t kCrashRightPiece = 14;
constexpr int32_t kChinaPiece = 16;
constexpr int32_t kSplashPiece = 17;
// The pedal chick plays the piece of "Map1_7".
constexpr int32_t kPedalChickPiece = 7;

// Learned notes up to this value are taken (they may lie above the MIDI range).
constexpr int32_t kMaxLearnedNote = 255;

constexpr uint8_t kPolyPressure = 0xA0;
constexpr uint8_t kController = 0xB0;

bool isNoteLearnTarget(int32_t id)
{
    return isMappingId(id) || (id >= kParamChokeNoteAll && id <= kParamChokeNoteSplash);
}

}  // namespace

int32_t CPlug::noteOn(const NoteEvent& e)
{
    // The synth result is not used, and 1 is returned for every note, whether or not anything
    // sounded.
    hostNoteOn(e);
    if (switchOn(values_[kParamMidiOn]))
        sendMidiOut(e);
    return 1;
}

// Only MIDI out sees note-offs; the synth is not told.
void CPlug::noteOff(const NoteEvent& e)
{
    if (switchOn(values_[kParamMidiOn]))
        sendMidiOut(e);
}

void CPlug::hostNoteOn(const NoteEvent& e)
{
    if (!midi_.acceptsNote(e.channel) || !midi_.globalOn)
        return;

    // Notes 128..255 are still learned, so a learned mapping may hold a note above the MIDI range.
    if (learning() && isNoteLearnTarget(learn_.noteTarget) && e.note >= 0 &&
        e.note <= kMaxLearnedNote) {
        const float v = noteToValue(e.note);
        setParameter(learn_.noteTarget, v);
        sendParamToEditor(learn_.noteTarget, v);
        sendToEditor(kLearnedNote, v);
        // This runs before chokeByNote and the synth note, so whatever it updates already applies
        // to the note that was just learned.
        rebuildNoteMap();
    }

    chokeByNote(e.note, e.sampleOffset);

    int32_t piece = -1;
    const int32_t channel = synth_.noteOn(e, piece);
    if (channel >= 0) {
        // Both values are sent divided by 128, so channel 3 goes out as 0.0234375.
        sendToEditor(kChannelHit, static_cast<float>(channel) / 128.0f);
        sendToEditor(kPieceHit, static_cast<float>(piece) / 128.0f);
    }
}

void CPlug::chokePiece(int32_t piece, int32_t sampleOffset)
{
    // Example: piece 13 reads values_[kParamMap1First + 12] and chokes whatever note that
    // parameter currently maps to.
    synth_.chokeNote(valueToNote(values_[kParamMap1First + piece - 1]), sampleOffset);
}

void CPlug::chokeByNote(int32_t note, int32_t sampleOffset)
{
    if (note < 0)
        return;
    const int32_t* chokeNotes = midi_.chokeNotes;
    // The all-cymbals and ride checks do not exclude each other, so one note can trigger both.
    if (note == chokeNotes[kChokeAll]) {
        for (int32_t piece : kAllCymbals)
            chokePiece(piece, sampleOffset);
    }
    if (note == chokeNotes[kChokeRide]) {
        for (int32_t piece : kRidePieces)
            chokePiece(piece, sampleOffset);
    }
    if (note == chokeNotes[kChokeSplash]) {
        chokePiece(kSplashPiece, sampleOffset);
        // A splash match skips the crash and China checks entirely.
        return;
    }
    // One note may name several crashes; the last match wins.
    int32_t piece = 0;
    // Example: if the note equals both the left crash and the China choke notes, only the China
    // piece (16) is choked.
    if (note == chokeNotes[kChokeCrashLeft])
        piece = kCrashLeftPiece;
    if (note == chokeNotes[kChokeCrashRight])
        piece = kCrashRightPiece;
    if (note == chokeNotes[kChokeChina])
        piece = kChinaPiece;
    if (piece != 0)
        chokePiece(piece, sampleOffset);
}

void CPlug::midiShortMessage(const uint8_t* bytes, int32_t sampleOffset)
{
    // The low nibble of the status byte is the channel; the message is dropped before any other
    // byte is read.
    if (bytes == nullptr || !midi_.acceptsMessage(bytes[0] & 0x0f))
        return;
    const uint8_t status = bytes[0] & 0xf0;
    const int32_t data1 = bytes[1];
    const int32_t data2 = bytes[2];
    // Data bytes are 7-bit; anything else is not a MIDI message.
    if (data1 > 127 || data2 > 127)
        return;

    // While learning, any status other than poly pressure or controller is dropped completely. The
    // two handled statuses fall through to their normal handling below.
    if (learning()) {
        if (status == kPolyPressure) {
            // The editor gets the pressed note (data1), while the target parameter gets the
            // pressure amount (data2).
            sendToEditor(kLearnedPressure, static_cast<float>(data1) / 128.0f);
            if (isParameterId(learn_.pressureTarget)) {
                const float v = static_cast<float>(data2) / 128.0f;
                setParameter(learn_.pressureTarget, v);
                sendParamToEditor(learn_.pressureTarget, v);
            }
        } else if (status == kController) {
            sendToEditor(kLearnedController, static_cast<float>(data1) / 128.0f);
            if (isParameterId(learn_.controllerTarget)) {
                const float v = static_cast<float>(data2) / 128.0f;
                const float number = static_cast<float>(data1) / 128.0f;
                setParameter(learn_.controllerTarget, v);
                // Learning a controller also stores its number as the pedal controller. Example:
                // CC 4 is stored as 4/128 = 0.03125.
                setParameter(kParamPedalController, number);
                sendParamToEditor(learn_.controllerTarget, v);
                sendParamToEditor(kParamPedalController, number);
            }
        } else {
            return;
        }
    }

    if (status == kPolyPressure) {
        // The first data byte is the note to choke, and the choke needs a pressure of at least
        // pressureMinimum.
        if (data2 >= midi_.pressureMinimum && midi_.pressureChokeOn)
            synth_.chokeNote(data1, sampleOffset);
    } else if (status == kController) {
        handleController(data1, data2, sampleOffset);
    }
}

void CPlug::handleController(int32_t number, int32_t value, int32_t sampleOffset)
{
    if (midi_.pedalOn && number == midi_.pedalController) {
        const int32_t closedValue = midi_.pedalClosedValue;
        // Values above the closed value are clamped to it. Example: closed 100, value 120 gives v
        // = 100, which counts as closed.
        const int32_t v = value < closedValue ? value : closedValue;
        // A negative sample offset is treated as 0 for the pedal's time, but the chick still
        // carries the original offset.
        const int32_t t = pedal_.time() + (sampleOffset > 0 ? sampleOffset : 0);
        // When the chick is off, a closed pedal still goes to push rather than closed.
        if (v == closedValue && midi_.pedalChickOn) {
            const int32_t velocity = pedal_.velocityAt(t, v, closedValue, midi_.pedalSensitivity);
            if (velocity > 0) {
                // The chick goes straight to the synth: no MIDI out, no hit notification.
                NoteEvent chick;
                chick.sampleOffset = sampleOffset;
                chick.velocityMidi = velocity;
                chick.velocity = static_cast<float>(velocity) / 128.0f;
                chick.note = valueToNote(values_[kParamMap1First + kPedalChickPiece - 1]);
                synth_.noteOn(chick);
            }
            pedal_.closed(closedValue);
        } else {
            pedal_.push(t, v, midi_.pedalOpenLimit);
        }
    }
    // Every controller reaches the synth, whether or not the pedal used it.
    synth_.controllerChange(number, value);
}

}  // namespace bf
