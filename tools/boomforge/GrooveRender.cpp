// `boomforge render --groove`: the plug-in's groove player started the way its editor starts it
// ("senddat" messages: select and single mode, or the composition's appends and composer mode),
// rendered for the requested bars at the host tempo, then stopped so the sounds ring out.
#include "engine/ByteOrder.h"
#include "engine/GroovePlayer.h"
#include "grooves/GrooveLibrary.h"
#include "grooves/MidiEventList.h"
#include "tools/boomforge/Cli.h"
#include "tools/boomforge/GrooveCommands.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace bf::tool {
namespace {

// The tempo used when the command gives no positive one; it is also handed to the renderer below,
// so the host tempo matches the tempo the frame count was computed for.
constexpr double kDefaultTempo = 120.0;

// Builds one "senddat" message for `frame`, carrying the player's data index and payload bytes as
// attributes. Renderer::render sends each message once its position reaches that frame, and it
// ends a block early at the next message's frame so the message lands on a block boundary.
ScheduledMessage grooveData(int64_t frame, GroovePlayer::DataIndex index, host::Bytes bytes)
{
    ScheduledMessage m;
    m.frame = frame;
    m.id = "senddat";
    m.attributes["index"] = int64_t{index};
    m.attributes["bin"] = std::move(bytes);
    return m;
}

// Copies the slot's fixed record into a byte vector for the "bin" attribute.
host::Bytes recordBytes(const GrooveSlot& slot)
{
    const GrooveSlot::Record record = slot.toBytes();
    return host::Bytes(record.begin(), record.end());
}

// A 32-bit flag as four little-endian bytes; below, 1 switches a mode on and 0 switches it off.
host::Bytes flagBytes(int32_t flag)
{
    host::Bytes bytes(4);
    putLE32(bytes.data(), static_cast<uint32_t>(flag));
    return bytes;
}

}  // namespace

int runGrooveRender(const CliCommand& command, std::ostream& out, std::ostream& err)
{
    GrooveLibrary library;
    std::string error;
    std::vector<GrooveSlot> slots;
    if (!loadGrooveLibrary(command.library, library, error) ||
        !grooveSlotsFor(command, library, slots, error)) {
        err << "boomforge: render: " << error << "\n";
        return 1;
    }

    // The loop the player will play: the resolved lists' bar lengths and bar counts.
    double passWholeNotes = 0.0;
    double firstBarLength = 1.0;
    // Each slot is resolved on a copy, so the records sent below are built from the unresolved
    // slots that grooveSlotsFor returned.
    for (size_t i = 0; i < slots.size(); ++i) {
        GrooveSlot slot = slots[i];
        // A slot that resolves to no list fails the whole render; the message names
        // command.addresses[i], the address at the same position as the slot.
        if (!library.resolve(slot) || slot.resolved == nullptr) {
            err << "boomforge: render: " << command.addresses[i] << " has no notes\n";
            return 1;
        }
        const MidiEventList& list = *slot.resolved;
        // The first list's bar length converts --bars into whole notes, and converts back again
        // for the printed bar count.
        if (i == 0)
            firstBarLength = list.barLength();
        // For example, a list of 4 bars of length 1.0 followed by 2 bars of length 0.75 gives 4 +
        // 1.5 = 5.5 whole notes for one pass.
        passWholeNotes += static_cast<double>(list.barLength()) * list.barCount();
    }
    // Composer mode is used for a composition or for more than one slot; only a single slot
    // outside a composition plays in single mode.
    const bool composer = command.composition || slots.size() > 1;
    // --bars counts bars of the first list's length; without it, one pass through every list is
    // played.
    const double wholeNotes = command.bars > 0 ? command.bars * firstBarLength : passWholeNotes;
    const double tempo = command.tempo > 0.0 ? command.tempo : kDefaultTempo;
    // A whole note is four beats, so seconds = wholeNotes * 240 / tempo. For example, 4 whole
    // notes at 120 bpm last 8 s, which is 384000 frames at 48000 Hz.
    const auto playFrames =
        static_cast<int64_t>(std::llround(wholeNotes * 240.0 / tempo * command.sampleRate));

    std::vector<ScheduledMessage> messages;
    if (composer) {
        // Every set-up message is at frame 0 and is sent in this order before the first block:
        // clear, then the appends in slot order, then composer mode on.
        messages.push_back(grooveData(0, GroovePlayer::kClearComposition, {}));
        for (const GrooveSlot& slot : slots)
            messages.push_back(grooveData(0, GroovePlayer::kAppend, recordBytes(slot)));
        messages.push_back(grooveData(0, GroovePlayer::kComposerMode, flagBytes(1)));
        // Switching the mode off at playFrames stops the player; the renderer keeps processing
        // past that point for its tail.
        messages.push_back(grooveData(playFrames, GroovePlayer::kComposerMode, flagBytes(0)));
    } else {
        messages.push_back(grooveData(0, GroovePlayer::kSelect, recordBytes(slots.front())));
        messages.push_back(grooveData(0, GroovePlayer::kSingleMode, flagBytes(1)));
        messages.push_back(grooveData(playFrames, GroovePlayer::kSingleMode, flagBytes(0)));
    }

    // A copy carrying the resolved tempo, so the renderer runs at the same tempo that playFrames
    // assumes.
    CliCommand settings = command;
    settings.tempo = tempo;
    Renderer renderer;
    if (!openRenderer(settings, renderer, err))
        return 1;
    SmfSong song;
    // The song has no MIDI events. Its length ends at the stop message, so the renderer's tail is
    // measured from there.
    song.lengthSeconds = static_cast<double>(playFrames) / command.sampleRate;

    std::string what = composer ? "composition of " + std::to_string(slots.size()) + " blocks"
                                : (slots.front().kind == GrooveSlot::kFill ? "fill " : "groove ") +
                                      command.addresses.front();
    char played[64];
    // The bar count printed is wholeNotes divided by the first bar length; for example, 5.5 / 1.0
    // prints "5.5 bars".
    std::snprintf(played, sizeof played, ", %.4g bars at %.5g bpm", wholeNotes / firstBarLength,
                  tempo);
    return renderToWav(settings, renderer, song, messages, what + played, out, err);
}

}  // namespace bf::tool
