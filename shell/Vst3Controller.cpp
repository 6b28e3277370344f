/*
 * Keeps the controller's copy of every parameter and carries changes between three parties: the
 * host through the SDK parameter list, the processor through messages, and each attached editor
 * through its listener. Every value passes through setParamNormalizedInternal, which stores the
 * raw and converted forms, updates the host's list and the editors, and sends the value on to the
 * processor only while the echo flag is set. EchoOff clears that flag for values that came from
 * the processor or from saved state. The processor's messages also fill the kit status and the
 * pitch names that the single program list reports to the host.
 */
#include "shell/Vst3Controller.h"

#include "engine/ByteOrder.h"
#include "engine/Mixer.h"
#include "engine/Plug.h"
#include "gui/EditorView.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "shell/HostInfo.h"
#include "shell/Messages.h"
#include "shell/ParameterIds.h"
#include "shell/PluginIds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace bf {
namespace {

// One pitch name per kit piece. Pieces 0..16 each own one Map1 parameter, ids 89..105.
constexpr int32_t kMaxPitchNames = 17;
constexpr int32_t kFirstMap1Id = 89;
constexpr int32_t kLastMap1Id = 105;
// "dataupdate" blocks of this size or more are not value lists.
constexpr uint32_t kMaxDataUpdateBytes = 672;

// Values that come from the processor (or stand for its state) are not sent back to it.
class EchoOff
{
public:
    // Saves the flag and clears it for the guard's lifetime. The destructor restores the saved
    // value rather than setting true, so nested guards keep echo off until the outermost one ends.
    explicit EchoOff(bool& echo) : m_echo(echo), m_was(echo) { m_echo = false; }
    ~EchoOff() { m_echo = m_was; }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    bool& m_echo;
    bool m_was;
};

void toString128(const char* ascii, String128 out)
{
    UString(out, 128).fromAscii(ascii);
}

}  // namespace

tresult PLUGIN_API CVst3Controller::initialize(FUnknown* context)
{
    const tresult result = EditControllerEx1::initialize(context);
    if (result != kResultOk)
        return result;

    // Inside the AU wrapper the list is shorter: it stops at kAuWrapperParameterCount, so it has
    // no controller-emulation ids, and its placeholders are read-only.
    m_hostIsAuWrapper = hostNameIs(context, kAuWrapperHostName);

    // For other hosts the list runs to 2295 ids, so every id from controllerParameterId exists as
    // a parameter.
    const uint32_t total = m_hostIsAuWrapper ? kAuWrapperParameterCount : kHostParameterCount;
    parameters.init(static_cast<int32>(total));
    String128 title{};
    // Ids below kNumParameters are the core's parameters, named and defaulted from the table. All
    // three local copies start at the default, so editors and the program list see consistent
    // values before any state arrives.
    for (int32_t id = 0; id < kNumParameters; ++id) {
        const ParameterDef& def = kParameterTable[id];
        toString128(def.name, title);
        parameters.addParameter(title, nullptr, 0, def.defaultValue, ParameterInfo::kCanAutomate,
                                static_cast<ParamID>(id), 0, nullptr);
        m_rawValues[size_t(id)] = def.defaultValue;
        m_programValues[size_t(id)] = def.defaultValue;
        m_convertedValues[size_t(id)] = convertParameterValue(id, def.defaultValue);
    }
    // Every id past the core's, placeholder or controller id alike, shares one name and a default
    // of 0.
    const int32 placeholderFlags = m_hostIsAuWrapper ? ParameterInfo::kIsReadOnly : 0;
    for (uint32_t id = kNumParameters; id < total; ++id)
        parameters.addParameter(STR16("message"), nullptr, 0, 0.0, placeholderFlags,
                                static_cast<ParamID>(id), 0, nullptr);
    return result;
}

tresult PLUGIN_API CVst3Controller::terminate()
{
    // The pitch names are cleared before the base class gives up the host context.
    m_pitchNames.clear();
    return EditControllerEx1::terminate();
}

// ---------------------------------------------------------------------------------------
// State

tresult PLUGIN_API CVst3Controller::setComponentState(IBStream* state)
{
    if (state) {
        std::array<uint8_t, CPlug::kChunkSize> chunk{};
        const int32_t size = readStateChunk(state, true, chunk);
        // size tells how many bytes the stream supplied, and readChunk decodes them into the
        // program values. The kit name is read from the extension only after a full-size chunk;
        // otherwise the shown kit is cleared.
        CPlug::readChunk(chunk.data(), size, m_programValues.data());
        // The project's kit, shown until the processor reports what plays.
        m_kit.playing =
            size == CPlug::kChunkSize ? kitOfState(readStateExtension(state)) : std::string();
        for (IEditorListener* editor : m_editors)
            editor->kitStatusChanged();
        // Saved values are applied without being sent back to the processor. The public setter is
        // used so each editor also hears of them.
        const EchoOff quiet(m_echo);
        for (int32_t i = 0; i < kNumParameters; ++i)
            setParamNormalized(static_cast<ParamID>(i), m_programValues[size_t(i)]);
    }
    // This also runs without a stream: the host is told the program list may have changed, and the
    // processor is asked to resend its pitch names, which arrive through notify.
    programListChanged();
    sendSimpleMessage(msg::kReqPitchNames);
    return kResultOk;
}

// Controller-only state is neither read nor written; everything restored arrives through
// setComponentState.
tresult PLUGIN_API CVst3Controller::setState(IBStream*)
{
    return kResultOk;
}

tresult PLUGIN_API CVst3Controller::getState(IBStream*)
{
    return kResultOk;
}

// ---------------------------------------------------------------------------------------
// Parameters

// The SDK's list answers an index outside it with an exception; hosts get an error code.
tresult PLUGIN_API CVst3Controller::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    if (paramIndex < 0 || paramIndex >= parameters.getParameterCount())
        return kResultFalse;
    return EditControllerEx1::getParameterInfo(paramIndex, info);
}

tresult PLUGIN_API CVst3Controller::getParamValueByString(ParamID id, TChar* string,
                                                          ParamValue& value)
{
    if (!string)
        return kInvalidArgument;
    return EditControllerEx1::getParamValueByString(id, string, value);
}

tresult PLUGIN_API CVst3Controller::setKnobMode(KnobMode mode)
{
    // Knob modes outside the range the SDK defines are refused before they reach the base class.
    if (mode < kCircularMode || mode > kLinearMode)
        return kInvalidArgument;
    return EditControllerEx1::setKnobMode(mode);
}

tresult PLUGIN_API CVst3Controller::getParamStringByValue(ParamID id, ParamValue value,
                                                          String128 string)
{
    if (!string)
        return kInvalidArgument;
    // Ids with no parameter object, such as ones past this host's list, give kResultFalse.
    if (!getParameterObject(id))
        return kResultFalse;
    char text[128] = {};
    formatParameterDisplay(static_cast<int32_t>(id), static_cast<float>(value), text, sizeof text);
    // Byte by byte, as the texts are plain 8-bit.
    int32_t i = 0;
    // At most 127 characters are copied, so the terminator fits in the 128-unit string. The
    // unsigned cast keeps bytes above 127 from becoming negative values.
    for (; i < 127 && text[i]; ++i)
        string[i] = static_cast<TChar>(static_cast<unsigned char>(text[i]));
    string[i] = 0;
    return kResultOk;
}

tresult PLUGIN_API CVst3Controller::setParamNormalized(ParamID id, ParamValue value)
{
    for (IEditorListener* editor : m_editors)
        editor->parameterChanged(static_cast<int32_t>(id), static_cast<float>(value));
    return setParamNormalizedInternal(id, value);
}

tresult CVst3Controller::setParamNormalizedInternal(ParamID id, ParamValue value)
{
    // Normalised values only; a value that is not a number would reach every gain.
    if (std::isnan(value))
        return kInvalidArgument;
    // Out-of-range values are clamped rather than refused; for example, 1.2 becomes 1.0.
    value = std::clamp(value, 0.0, 1.0);
    // Placeholder and controller ids have no local copies. Only the SDK list stores them, and this
    // call neither converts them, tells editors of them nor sends them to the processor.
    if (id >= static_cast<ParamID>(kNumParameters))
        return EditControllerEx1::setParamNormalized(id, value);

    const auto index = static_cast<size_t>(id);
    const auto v = static_cast<float>(value);
    // This is computed before the store, because the comparison needs the old value. Only a real
    // change to a Map1 id (89..105) refreshes what the host shows.
    const bool map1Changed = id >= kFirstMap1Id && id <= kLastMap1Id && m_rawValues[index] != v;
    m_rawValues[index] = v;
    m_convertedValues[index] = convertParameterValue(static_cast<int32_t>(id), v);
    const tresult result = EditControllerEx1::setParamNormalized(id, value);
    for (IEditorListener* editor : m_editors)
        editor->parameterChanged(static_cast<int32_t>(id), v);
    // Sent after the value is stored: the processor may answer inside this call (a linked
    // fader held at its bound, say), and its answer must be the value that stays.
    if (m_echo && (!m_processorActive || m_hostIsAuWrapper))
        sendParameter(static_cast<int32_t>(id), v);
    // A piece's note comes from its Map1 value, so the host has to read the pitch names again.
    if (map1Changed)
        programListChanged();
    return result;
}

IPlugView* PLUGIN_API CVst3Controller::createView(FIDString name)
{
    // Only the editor view type is created; the name is compared as a C string.
    if (!name || std::strcmp(name, ViewType::kEditor) != 0)
        return nullptr;
    // The view factory is told whether this is the first editor. The flag drops only after a view
    // has actually been made.
    IPlugView* view = createEditorView(*this, m_firstEditor);
    if (view)
        m_firstEditor = false;
    return view;
}

tresult PLUGIN_API CVst3Controller::getMidiControllerAssignment(int32, int16 channel,
                                                                CtrlNumber number, ParamID& id)
{
    // Channels 0..15 and the 130 numbers that have ids (128 and 129 are never played).
    if (channel < 0 || channel > 15 || number < 0 || number >= int32_t(kControllersPerChannel))
        return kResultFalse;
    // Example: channel 1, number 7 gives 215 + 1 x 130 + 7 = 352. The bus index plays no part.
    id = controllerParameterId(static_cast<uint32_t>(channel), static_cast<uint32_t>(number));
    return kResultTrue;
}

// ---------------------------------------------------------------------------------------
// Unit and program list

tresult PLUGIN_API CVst3Controller::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
    // A single root unit carries the one program list.
    if (unitIndex != 0)
        return kResultFalse;
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    toString128(kProcessorName, info.name);
    info.programListId = kProgramListId;
    return kResultTrue;
}

tresult PLUGIN_API CVst3Controller::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
{
    if (listIndex != 0)
        return kResultFalse;
    info.id = kProgramListId;
    toString128("MIDI Mapping", info.name);
    // The list holds one program, whose pitch names follow the current Map1 values.
    info.programCount = 1;
    return kResultTrue;
}

tresult PLUGIN_API CVst3Controller::getProgramName(ProgramListID listId, int32 programIndex,
                                                   String128 name)
{
    if (!name)
        return kInvalidArgument;
    if (listId != kProgramListId || programIndex != 0)
        return kResultFalse;
    toString128("Current Mapping", name);
    return kResultTrue;
}

// Example: a raw value of 0.5 gives 64 - 1 = 63, and 0 gives -1. The piece must be 0..16, as
// readPitchNames ensures, so the index stays within 89..105.
int32_t CVst3Controller::currentPieceNote(int32_t piece) const
{
    // The "Map1" parameter of the piece, decoded as a note (0 = none gives -1).
    return static_cast<int32_t>(m_rawValues[size_t(kFirstMap1Id + piece)] * 128.0f) - 1;
}

tresult PLUGIN_API CVst3Controller::hasProgramPitchNames(ProgramListID listId, int32 programIndex)
{
    if (listId != kProgramListId || programIndex != 0)
        return kResultFalse;
    // The answer is true once any named piece has a note; pieces set to none do not count.
    for (const PitchName& p : m_pitchNames)
        if (currentPieceNote(p.piece) >= 0)
            return kResultTrue;
    return kResultFalse;
}

tresult PLUGIN_API CVst3Controller::getProgramPitchName(ProgramListID listId, int32 programIndex,
                                                        int16 midiPitch, String128 name)
{
    if (!name)
        return kInvalidArgument;
    if (listId != kProgramListId || programIndex != 0 || midiPitch < 0 || midiPitch >= 128)
        return kResultFalse;
    // The first piece whose current Map1 note equals the requested pitch supplies the name.
    for (const PitchName& p : m_pitchNames) {
        if (currentPieceNote(p.piece) == midiPitch) {
            toString128(p.name, name);
            return kResultTrue;
        }
    }
    return kResultFalse;
}

tresult PLUGIN_API CVst3Controller::getUnitByBus(MediaType type, BusDirection dir, int32 busIndex,
                                                 int32, UnitID& unitId)
{
    // Only the first event input bus belongs to the root unit; every other bus reports none.
    if (type == kEvent && dir == kInput && busIndex == 0) {
        unitId = kRootUnitId;
        return kResultOk;
    }
    return kResultFalse;
}

void CVst3Controller::programListChanged()
{
    // Until the host sets a component handler there is no one to notify.
    if (!componentHandler)
        return;
    // The handler may not implement IUnitHandler; the query then yields null and nothing is sent.
    FUnknownPtr<IUnitHandler> unitHandler(componentHandler);
    if (unitHandler)
        unitHandler->notifyProgramListChange(kProgramListId, 0);
}

void CVst3Controller::readPitchNames(int64_t count, const uint8_t* bytes, uint32_t size)
{
    // The list is cleared first, so a malformed message leaves no names rather than old ones.
    m_pitchNames.clear();
    // The buffer must hold count whole records; for example, 3 names need 3 x kPitchNameRecordSize
    // bytes, and a shorter buffer rejects all of them.
    if (count < 1 || count > kMaxPitchNames || !bytes ||
        size < static_cast<uint64_t>(count) * msg::kPitchNameRecordSize)
        return;
    for (int64_t r = 0; r < count; ++r) {
        // Each record holds the piece and the note as little-endian 32-bit values at offsets 0 and
        // 4, then the name bytes from offset 8.
        const uint8_t* record = bytes + r * msg::kPitchNameRecordSize;
        PitchName p{};
        p.piece = static_cast<int32_t>(getLE32(record));
        p.note = static_cast<int32_t>(getLE32(record + 4));
        std::memcpy(p.name, record + 8, msg::kPitchNameLength);
        // The name bytes may fill their field without a terminator, so one is added.
        p.name[msg::kPitchNameLength] = 0;
        // Bad records are skipped one by one; valid records before and after them are still kept.
        if (p.piece < 0 || p.piece > 16 || p.note < 0 || p.note > 127 || p.name[0] == 0)
            continue;
        m_pitchNames.push_back(p);
    }
}

// ---------------------------------------------------------------------------------------
// Messages from the processor

tresult PLUGIN_API CVst3Controller::notify(IMessage* message)
{
    if (!message)
        return kInvalidArgument;
    // A message may carry no attribute list, so each branch checks before reading it.
    IAttributeList* attrs = message->getAttributes();
    int64 index = 0;
    double value = 0.0;
    const void* bytes = nullptr;
    uint32 size = 0;

    if (msg::isMessage(message, msg::kIdMessage2Editor)) {
        if (attrs && attrs->getInt(msg::kAttrM2eInt, index) == kResultOk &&
            attrs->getFloat(msg::kAttrM2eFloat, value) == kResultOk)
            for (IEditorListener* editor : m_editors)
                editor->notificationReceived(static_cast<int32_t>(index),
                                             static_cast<float>(value));
        return kResultOk;
    }
    if (msg::isMessage(message, msg::kParam2Editor)) {
        // The bound admits placeholder and controller ids as well as the core's;
        // setParamNormalizedInternal sorts them out.
        if (attrs && attrs->getInt(msg::kAttrIndex, index) == kResultOk &&
            attrs->getFloat(msg::kAttrValue, value) == kResultOk && index >= 0 &&
            index < kHostParameterCount) {
            for (IEditorListener* editor : m_editors)
                editor->parameterChanged(static_cast<int32_t>(index), static_cast<float>(value));
            // The value comes from the processor: sending it back would start the round again
            // (a linked fader moving its partner, whose report moves the fader...).
            const EchoOff quiet(m_echo);
            setParamNormalizedInternal(static_cast<ParamID>(index), value);
        }
        return kResultOk;
    }
    if (msg::isMessage(message, msg::kSendDte)) {
        if (attrs && attrs->getInt(msg::kAttrIndex, index) == kResultOk) {
            // When the binary data is absent, a null pointer and size 0 are forwarded, so editors
            // still receive the index.
            if (attrs->getBinary(msg::kAttrBin, bytes, size) != kResultOk)
                bytes = nullptr, size = 0;
            for (IEditorListener* editor : m_editors)
                editor->dataReceived(static_cast<int32_t>(index),
                                     static_cast<const uint8_t*>(bytes),
                                     static_cast<int32_t>(size));
        }
        return kResultOk;
    }
    if (msg::isMessage(message, msg::kProcessorActive)) {
        // Processor activity decides whether local changes must be sent to it as messages.
        if (attrs && attrs->getInt(msg::kAttrState, index) == kResultOk)
            m_processorActive = index != 0;
        return kResultOk;
    }
    if (msg::isMessage(message, msg::kDataUpdate)) {
        // Only blocks under 672 bytes are read, giving at most 167 little-endian floats. They are
        // applied to ids 0, 1, 2 and on in order, and any bytes after the last whole float are
        // ignored.
        if (attrs && attrs->getBinary(msg::kDataUpdate, bytes, size) == kResultOk && bytes &&
            size < kMaxDataUpdateBytes) {
            const auto* p = static_cast<const uint8_t*>(bytes);
            // Echo is off because the values come from the processor. The public setter is used so
            // editors hear of each value.
            const EchoOff quiet(m_echo);
            for (uint32_t i = 0; i < size / 4; ++i)
                setParamNormalized(i, getLEFloat(p + 4 * i));
        }
        return kResultOk;
    }
    if (msg::isMessage(message, msg::kKitState)) {
        readKitState(attrs);
        return kResultOk;
    }
    if (msg::isMessage(message, msg::kPitchNameDefs)) {
        int64 count = 0;
        // A missing count becomes 0, which readPitchNames treats as no names; the host is still
        // told that the list changed.
        if (!attrs || attrs->getInt(msg::kAttrCount, count) != kResultOk)
            count = 0;
        if (!attrs || attrs->getBinary(msg::kAttrDefinitions, bytes, size) != kResultOk)
            bytes = nullptr, size = 0;
        readPitchNames(count, static_cast<const uint8_t*>(bytes), size);
        programListChanged();
        return kResultOk;
    }
    // Known ids are answered with kResultOk even when their attributes are absent or invalid. Only
    // unknown ids reach the base class.
    return EditControllerEx1::notify(message);
}

tresult CVst3Controller::receiveText(const char* text)
{
    // Text messages are only logged.
    std::fprintf(stderr, "[CVst3Controller] received: %s\n", text ? text : "");
    return kResultOk;
}

// ---------------------------------------------------------------------------------------
// Editors

void CVst3Controller::sendData(int32_t index, const uint8_t* bytes, int32_t size)
{
    // A null buffer or a size of 0 or less sends an empty binary attribute, so a negative size
    // never becomes a huge unsigned length.
    msg::OutgoingMessage(*this, msg::kSendDat)
        .setBinary(msg::kAttrBin, bytes, bytes && size > 0 ? static_cast<uint32_t>(size) : 0)
        .setInt(msg::kAttrIndex, index)
        .send();
}

void CVst3Controller::sendCommand(int32_t index, float value)
{
    msg::OutgoingMessage(*this, msg::kSetMessage)
        .setInt(msg::kAttrIndex, index)
        .setFloat(msg::kAttrValue, value)
        .send();
}

void CVst3Controller::sendParameter(int32_t id, float value)
{
    msg::OutgoingMessage(*this, msg::kSetParam)
        .setInt(msg::kAttrIndex, id)
        .setFloat(msg::kAttrValue, value)
        .send();
}

void CVst3Controller::setParameterNotify(int32_t id, float value)
{
    // Controls bound to no parameter (id -1) change nothing.
    if (id < 0)
        return;
    // The local store comes first, and it also reaches the processor directly when process cannot
    // carry the change. performEdit then reports the change to the host.
    setParamNormalizedInternal(static_cast<ParamID>(id), value);
    performEdit(static_cast<ParamID>(id), value);
}

float CVst3Controller::getParameter(int32_t id)
{
    // A control bound to no parameter reads as 0.
    if (id < 0)
        return 0.0f;
    return static_cast<float>(getParamNormalized(static_cast<ParamID>(id)));
}

void CVst3Controller::getParameterDisplay(int32_t id, char* text, size_t size)
{
    formatParameterDisplay(id, getParameter(id), text, size);
}

// Gestures of controls bound to no parameter (id -1) are not the host's business.
void CVst3Controller::beginEdit(int32_t id)
{
    if (id >= 0)
        EditControllerEx1::beginEdit(static_cast<ParamID>(id));
}

void CVst3Controller::endEdit(int32_t id)
{
    if (id >= 0)
        EditControllerEx1::endEdit(static_cast<ParamID>(id));
}

void CVst3Controller::sendSimpleMessage(const char* id)
{
    msg::OutgoingMessage(*this, id).send();
}

int32_t CVst3Controller::knobMode()
{
    return static_cast<int32_t>(getHostKnobMode());
}

void CVst3Controller::editorAttached(IEditorListener* editor)
{
    // Null and already attached editors are ignored, so each editor is stored once.
    if (!editor || std::find(m_editors.begin(), m_editors.end(), editor) != m_editors.end())
        return;
    m_editors.push_back(editor);
    if (m_hostIsAuWrapper)
        editor->setAuWrapper(true);
    if (m_editorViewSwitch)
        editor->restoreView();
    // This command goes to the processor for every newly attached editor.
    sendCommand(209, 0.0f);
}

void CVst3Controller::editorRemoved(IEditorListener* editor)
{
    // Every copy of the pointer is removed; removing an editor that is not attached does nothing.
    m_editors.erase(std::remove(m_editors.begin(), m_editors.end(), editor), m_editors.end());
}

void CVst3Controller::readKitState(IAttributeList* attrs)
{
    if (!attrs)
        return;
    // The missing, null and oversize cases all give an empty string. Otherwise the text stops at
    // the first zero byte within the given size.
    auto text = [attrs](const char* attr) {
        const void* bytes = nullptr;
        uint32 size = 0;
        if (attrs->getBinary(attr, bytes, size) != kResultOk || !bytes ||
            size > msg::kMaxKitNameBytes)
            return std::string();
        const auto* chars = static_cast<const char*>(bytes);
        return std::string(chars, strnlen(chars, size));
    };
    int64 loading = 0;
    int64 failed = 0;
    // An integer that is not present leaves 0, meaning not loading and not failed.
    attrs->getInt(msg::kAttrState, loading);
    attrs->getInt(msg::kAttrFailed, failed);
    m_kit.playing = text(msg::kAttrKit);
    m_kit.loading = loading != 0;
    m_kit.failed = failed != 0;
    const std::string missing = text(msg::kAttrMissing);
    // Every reload of the same project would report the same missing kit again.
    if (!missing.empty() && missing != m_missingReported) {
        // The name is remembered so it is queued only once; takeMissingKit later hands it to an
        // editor.
        m_missingReported = missing;
        m_missingKit = missing;
    }
    for (IEditorListener* editor : m_editors)
        editor->kitStatusChanged();
}

void CVst3Controller::chooseKit(const std::string& name)
{
    // The name is cut to kMaxKitNameBytes, the same bound readKitState applies to kit names it
    // receives.
    const std::string cut = name.substr(0, msg::kMaxKitNameBytes);
    msg::OutgoingMessage(*this, msg::kLoadKit)
        .setBinary(msg::kAttrKit, cut.data(), static_cast<uint32_t>(cut.size()))
        .send();
    // After a user's choice, the same missing kit may be reported again.
    m_missingReported.clear();
}

std::string CVst3Controller::takeMissingKit()
{
    std::string missing;
    // The swap returns the pending name and empties it, so each report is handed out once.
    missing.swap(m_missingKit);
    return missing;
}

void CVst3Controller::editorIdle()
{
    // Each editor idle tick is passed on to the processor as a message.
    sendSimpleMessage(msg::kIdle);
}

}  // namespace bf
