#include "engine/Plug.h"

#include "engine/Mixer.h"
#include "engine/ValueEncoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bf {
namespace {

constexpr char kProductName[] = "Boomforge";
// Longest parameter name handed out, in characters.
constexpr size_t kMaxParameterNameChars = 23;
// The pedal limits keep one controller step between "open" and "closed".
constexpr float kControllerStep = 1.0f / 128.0f;

// Copies at most maxChars characters and always terminates.
void copyText(char* dest, const char* source, size_t maxChars)
{
    if (dest == nullptr)
        return;
    const size_t length = source == nullptr ? 0 : strnlen(source, maxChars);
    if (length > 0)
        std::memcpy(dest, source, length);
    dest[length] = '\0';
}

}  // namespace

CPlug::CPlug()
{
    for (int32_t id = 0; id < kNumParameters; ++id) {
        const float value = kParameterTable[id].defaultValue;
        program_.values[id] = value;
        values_[id] = value;
        converted_[id] = convertParameterValue(id, value);
        midi_.apply(id, value);
    }
    copyText(program_.name, kProductName, kProgramNameLength);
    for (int32_t i = 0; i < kNumMappingValues; ++i)
        kitMapping_[i] = kParameterTable[kParamMap1First + i].defaultValue;
    std::memset(noteMap_, 0xff, sizeof(noteMap_));
    grooves_.load();
    // The player's groove notes are the kit's own notes: the note map sends them to the notes
    // that play those pieces now.
    player_.prepare(&grooves_, this, &playerStatus_, noteMap_);
}

CPlug::~CPlug()
{
    delete fadingKit_;
}

bool CPlug::loadGroovesFromMemory(std::string_view catalogue, const uint8_t* block, size_t size)
{
    const bool loaded = grooves_.loadFromMemory(catalogue, block, size);
    player_.prepare(&grooves_, this, &playerStatus_, noteMap_);
    return loaded;
}

void CPlug::setParameter(int32_t id, float value)
{
    // A value that is not a number (a broken host or message) would poison every gain.
    if (std::isnan(value))
        return;
    // Every parameter is normalised; an infinite or out-of-range value is held at the ends.
    value = std::clamp(value, 0.0f, 1.0f);
    const float oldValue = getParameterValue(id);

    // The learn switch is the only setting 143 feeds; it takes effect before anything else.
    if (id == kParamMidiLearn)
        midi_.learnSwitch = switchOn(value);

    if (!loadingProgram_) {
        value = applyLinkedFaders(id, value);
        if (id == kParamPedalOpenLimit) {
            const float limit = values_[kParamPedalClosedValue] - kControllerStep;
            if (value > limit)
                value = limit;
        } else if (id == kParamPedalClosedValue) {
            const float limit = values_[kParamPedalOpenLimit] + kControllerStep;
            if (value < limit)
                value = limit;
        }
    }

    if (!isParameterId(id))
        return;
    program_.values[id] = value;
    values_[id] = value;

    converted_[id] = convertParameterValue(id, value);
    const SettingTarget target = settingTarget(id);
    if (target.kind != kSettingNone)
        synth_.applySetting(target.kind, target.channel, target.type, converted_[id]);
    updateMidiSetting(id, oldValue, value);
    // While learning, every mapping change plays at once.
    if (isMappingId(id) && learning())
        rebuildNoteMap();
}

float CPlug::applyLinkedFaders(int32_t id, float value)
{
    if (id >= kParamLink1 && id <= kParamLinkLast) {
        linkGuard_ = false;
        faders_.setLink(id, switchOn(value), &values_[kParamVolume1]);
        return value;
    }
    if (id < kParamVolume1 || id >= kParamVolume1 + kNumMixerChannels || linkGuard_)
        return value;
    const LinkedFaders::Move move = faders_.move(id - kParamVolume1, value);
    // The partners' own moves must not start further linked moves.
    linkGuard_ = true;
    for (int32_t i = 0; i < move.partnerCount; ++i) {
        const int32_t partner = kParamVolume1 + move.partners[i].channel;
        setParameter(partner, move.partners[i].value);
        sendParamToEditor(partner, move.partners[i].value);
    }
    linkGuard_ = false;
    return move.value;
}

// Keeps the derived MIDI settings in step, including the pair rule of the hi-hat pedal: turning
// the pedal off also turns the chick off, and turning the chick on also turns the pedal on.
void CPlug::updateMidiSetting(int32_t id, float oldValue, float value)
{
    midi_.apply(id, value);
    if (id == kParamPedalOn && switchOn(oldValue) && !switchOn(value)) {
        setParameter(kParamPedalChickOn, 0.0f);
        sendParamToEditor(kParamPedalChickOn, 0.0f);
    } else if (id == kParamPedalChickOn && !switchOn(oldValue) && switchOn(value)) {
        setParameter(kParamPedalOn, 1.0f);
        sendParamToEditor(kParamPedalOn, 1.0f);
    }
}

void CPlug::setProgram(int32_t index)
{
    if (index != 0)
        return;
    currentProgram_ = index;
    loadingProgram_ = true;
    // Each value is read as it is reached: a pair rule above may already have changed a later one.
    for (int32_t id = 0; id < kNumParameters; ++id)
        setParameter(id, program_.values[id]);
    loadingProgram_ = false;
    // Link groups are built from the final volumes, so they are set once more at the end.
    for (int32_t id = kParamLink1; id <= kParamLinkLast; ++id)
        setParameter(id, program_.values[id]);
    rebuildNoteMap();
}

float CPlug::getParameter(int32_t id)
{
    return id < 0 ? 0.0f : getParameterValue(id);
}

void CPlug::getParameterLabel(int32_t id, char* text)
{
    if (id < 0)
        copyText(text, "", 0);
    else
        getParameterLabelText(id, text);
}

void CPlug::getParameterDisplay(int32_t id, char* text)
{
    if (id < 0)
        copyText(text, "", 0);
    else
        getParameterDisplayText(id, text);
}

void CPlug::getParameterName(int32_t id, char* text)
{
    if (id < 0)
        copyText(text, "", 0);
    else
        getParameterNameText(id, text);
}

void CPlug::getProgramNameIndexed(int32_t index, char* text)
{
    if (index == 0)
        copyText(text, program_.name, kProgramNameLength);
}

bool CPlug::getEffectName(char* text)
{
    copyText(text, kProductName, kMaxTextLength - 1);
    return true;
}

bool CPlug::getProductString(char* text)
{
    copyText(text, kProductName, kMaxTextLength - 1);
    return true;
}

int32_t CPlug::reserved10()
{
    return 1;
}

void CPlug::setProgramName(const char* text)
{
    if (text != nullptr)
        copyText(program_.name, text, kProgramNameLength);
}

void CPlug::getProgramName(char* text)
{
    copyText(text, program_.name, kProgramNameLength);
}

float CPlug::getParameterValue(int32_t id)
{
    return isParameterId(id) ? program_.values[id] : 0.0f;
}

void CPlug::getParameterLabelText(int32_t /*id*/, char* text)
{
    copyText(text, "", 0);
}

void CPlug::getParameterDisplayText(int32_t id, char* text)
{
    if (text == nullptr)
        return;
    if (!isParameterId(id)) {
        text[0] = '\0';
        return;
    }
    formatParameterDisplay(id, values_[id], text, kMaxTextLength);
}

void CPlug::getParameterNameText(int32_t id, char* text)
{
    copyText(text, isParameterId(id) ? kParameterTable[id].name : "", kMaxParameterNameChars);
}

void CPlug::sendDataToEditor(int32_t /*index*/, const uint8_t* /*bytes*/, int32_t /*size*/) {}
void CPlug::sendMidiOut(const NoteEvent& /*e*/) {}
void CPlug::sendToEditor(int32_t /*index*/, float /*value*/) {}
void CPlug::sendValuesUpdate() {}
void CPlug::sendParamToEditor(int32_t /*id*/, float /*value*/) {}

bool CPlug::takeValuesUpdateDue()
{
    if (valuesSent_ || kitLoadCount_ == 0)
        return false;
    valuesSent_ = true;
    return true;
}

}  // namespace bf
