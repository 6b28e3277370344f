/*
 * Dispatches the editor's commands and data blocks to the learning, audition, view and player
 * code, and replays the state an editor needs when it opens. handleCommand maps each index to an
 * action or a stored view value. handleData arms note capture, or copies composition appends and
 * clears into grooveSlots_ before passing the block to player_. The editorView_ values and kit
 * latches set here are read by sendEditorState and refreshEditor, so an editor that opens later
 * sees the same state.
 */
#include "engine/Plug.h"
#include "engine/ValueEncoding.h"

namespace bf {
namespace {

// Editor notification indices used by the commands below.
constexpr int32_t kKitMissing = 174;
constexpr int32_t kKitOutdated = 175;
constexpr int32_t kCompositionCleared = 176;
constexpr int32_t kViewValueA = 179;
constexpr int32_t kViewValueB = 181;
constexpr int32_t kViewValueD = 182;
constexpr int32_t kViewValueC = 183;
constexpr int32_t kNoteMapData = 197;
constexpr int32_t kPlayerSelectionData = 198;
constexpr int32_t kGrooveSlotData = 211;
constexpr int32_t kPlayerFlagsData = 212;

}  // namespace

void CPlug::notify(int32_t kind, float value)
{
    // Kinds 0, 1 and 2 map to these indices. Any other kind is sent with index -1.
    static constexpr int32_t kStatusIndex[] = {178, 195, 196};
    sendToEditor(kind >= 0 && kind < 3 ? kStatusIndex[kind] : -1, value);
}

void CPlug::handleCommand(int32_t index, float value)
{
    switch (index) {
        case 168:
            auditionNote(value);
            break;
        case 169:
            auditionChannel(value);
            break;
        case 190:
            // The value is scaled by 128 into a note offset. For example, 0.5 targets
            // kParamMap1First + 64.
            learn_.noteTarget = kParamMap1First + truncToInt(static_cast<double>(value) * 128.0);
            break;
        case 191:
            learn_.controllerTarget = truncToInt(value);
            break;
        case 192:
            learn_.pressureTarget = truncToInt(value);
            break;
        case 204:
            startLearning();
            break;
        case 205:
            cancelLearning();
            break;
        case 206:
            acceptLearning();
            break;
        case 207:
            resetMapping();
            break;
        case 179:
            editorView_.a = value;
            break;
        case 180:
            editorView_.switchOn = switchOn(value);
            break;
        case 181:
            editorView_.b = truncToInt(value);
            break;
        case 182:
            editorView_.d = truncToInt(value);
            break;
        case 183:
            editorView_.c = truncToInt(value);
            break;
        case 184:
            editorView_.e = truncToInt(value);
            break;
        case 185:
            // Clearing a latch stops sendEditorState and refreshEditor from replaying that kit
            // warning.
            kitOutdatedLatched_ = false;
            break;
        case 186:
            kitMissingLatched_ = false;
            break;
        case 208:
            clearNoteMapping();
            break;
        case 209:
            sendEditorState();
            break;
        case 210:
            refreshEditor();
            break;
        case 214:
            // reportKitState latches kit warnings only while this is false.
            editorOpen_ = switchOn(value);
            break;
        default:
            break;
    }
}

void CPlug::handleData(int32_t index, const uint8_t* bytes, int32_t size)
{
    if (index == kCaptureData) {
        if (bytes != nullptr && size >= 1) {
            // Any nonzero first byte arms capture. The frame count that capture() adds to restarts
            // at zero. A null or empty block changes nothing.
            captureArmed_ = bytes[0] != 0;
            captureFrames_ = 0;
        }
        return;
    }
    // The core keeps its own copy of the composition for editors opened later.
    if (index == GroovePlayer::kAppend)
        grooveSlots_.append(bytes, size);
    else if (index == GroovePlayer::kClearComposition)
        grooveSlots_.clear();
    // Every block other than the capture switch reaches the player, including appends and clears.
    player_.handleData(index, bytes, size);
}

void CPlug::clearNoteMapping()
{
    // Each mapping id is zeroed in the live values and echoed to the editor. program_ is left
    // untouched.
    for (int32_t id = kParamMap1First; id <= kParamMappingLast; ++id) {
        setParameter(id, 0.0f);
        sendParamToEditor(id, 0.0f);
    }
}

// Everything a newly opened editor needs, in the order it expects.
void CPlug::sendEditorState()
{
    // The order is stored groove slots, then note map, selection, player flags, latched warnings
    // and view values.
    for (int32_t i = 0; i < grooveSlots_.count(); ++i)
        sendDataToEditor(kGrooveSlotData, grooveSlots_.slot(i), kGrooveSlotSize);
    sendDataToEditor(kNoteMapData, reinterpret_cast<const uint8_t*>(noteMap_),
                     static_cast<int32_t>(sizeof(noteMap_)));
    const GrooveSlot& selection = player_.lastSelection();
    // A selection of kind kNone is not sent at all.
    if (selection.kind != GrooveSlot::kNone) {
        const GrooveSlot::Record record = selection.toBytes();
        sendDataToEditor(kPlayerSelectionData, record.data(), kGrooveSlotSize);
    }
    const uint8_t playerFlags = static_cast<uint8_t>(player_.statusFlags());
    sendDataToEditor(kPlayerFlagsData, &playerFlags, 1);
    if (kitOutdatedLatched_)
        sendToEditor(kKitOutdated, 0.0f);
    if (kitMissingLatched_)
        sendToEditor(kKitMissing, 0.0f);
    if (player_.compositionCleared())
        sendToEditor(kCompositionCleared, 0.0f);
    // View values go out only while the switch is on. The value e is stored but never sent here.
    if (editorView_.switchOn) {
        sendToEditor(kViewValueA, editorView_.a);
        sendToEditor(kViewValueB, static_cast<float>(editorView_.b));
        sendToEditor(kViewValueC, static_cast<float>(editorView_.c));
        sendToEditor(kViewValueD, static_cast<float>(editorView_.d));
    }
}

void CPlug::refreshEditor()
{
    // This lighter refresh resends only view value d and the latched warnings.
    if (editorView_.switchOn)
        sendToEditor(kViewValueD, static_cast<float>(editorView_.d));
    if (kitOutdatedLatched_)
        sendToEditor(kKitOutdated, 0.0f);
    if (kitMissingLatched_)
        sendToEditor(kKitMissing, 0.0f);
}

}  // namespace bf
