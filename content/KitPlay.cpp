// Play-time queries of the kit. All of them run on the audio thread: no allocation, no lock,
// no I/O.
#include "content/KitContent.h"

namespace bf {
namespace {

// The piece whose hi-hat settings the core adjusts: the sixth of the definition list.
constexpr int kHiHatDefinition = 5;

}  // namespace

void KitContent::seedRandom(uint32_t seed) noexcept
{
    // A xorshift state of zero would stay zero forever, so a zero seed takes a fixed non-zero
    // constant instead.
    random_ = seed != 0 ? seed : 0x9E3779B9u;
}

uint32_t KitContent::nextRandom() noexcept
{
    uint32_t x = random_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    random_ = x;
    return x >> 17;  // 15 bits, the range of the C library's rand() it stands in for
}

SoundPick KitContent::findSound(int32_t note, int32_t velocity) noexcept
{
    SoundPick pick;
    if (note < 0 || note >= kNoteSlots)
        return pick;
    // An alias is followed once: the note it names is used as is, without a further alias look-up.
    if (const int32_t alias = aliases_[static_cast<size_t>(note)]; alias >= 0)
        note = alias;
    NoteSlot slot = notes_[static_cast<size_t>(note)];
    if (slot.def == nullptr)
        return pick;

    // A split note plays the piece its controller selected.
    const InstrumentDef& own = *slot.def;
    // Splitting needs the switch on, a target within the by-Id table and a ccsCount of at least 1;
    // the reported instrument becomes the target's Id minus 1, and polyphony and mutes come from
    // the target.
    if (own.currentTarget >= 1 && own.currentTarget <= kMaxDefinitions && own.ccsCount >= 1 &&
        splitEnabled_) {
        if (InstrumentDef* target = byId_[static_cast<size_t>(own.currentTarget - 1)])
            slot = NoteSlot{own.currentTarget - 1, target};
    }

    InstrumentDef& def = *slot.def;
    pick.instrument = slot.instrument;
    pick.poly = def.Poly;
    pick.muteCount = def.muteCount;
    pick.mutes = def.mutes.data();

    VelocityLayer* layer = def.layerFor(velocity);
    if (layer == nullptr || layer->sounds.empty())
        return pick;
    const size_t count = layer->sounds.size();
    size_t chosen = 0;
    if (count == 2) {
        // nextRandom gives 0..32767, so the product stays below 2 and truncates to 0 or 1.
        chosen = static_cast<size_t>(static_cast<float>(nextRandom()) / 32767.0f * 1.999f);
    } else if (count >= 3) {
        // d runs over count - 1 values and skips the last pick, so no sound plays twice in
        // a row.
        auto d = static_cast<int32_t>(static_cast<float>(nextRandom()) * (1.0f / 32767.0f) *
                                      (static_cast<float>(count) - 1.0001f));
        // With three sounds and last = 1, d is 0 or 1 and becomes 0 or 2. The layer's last is
        // written back, so each look-up changes the kit's state.
        if (d >= layer->last)
            ++d;
        layer->last = d;
        chosen = static_cast<size_t>(d);
    }
    pick.sound = layer->sounds[chosen < count ? chosen : count - 1];
    return pick;
}

void KitContent::controllerChange(int32_t controller, int32_t value) noexcept
{
    if (controller < 0 || controller >= kControllers || !splitEnabled_)
        return;
    InstrumentDef* def = split_[static_cast<size_t>(controller)];
    // A piece made to split by the hi-hat settings may lack a valid target list.
    if (def == nullptr || def->SplitCC != controller || def->ccsCount < 1 || def->ccdCount < 1)
        return;
    // The first threshold above the value picks its target: with thresholds 40 and 90 and targets
    // 3, 4, 5, a value of 50 selects 4, while 100 falls through to 5, as does any negative value.
    for (int i = 0; i < def->ccsCount && i < def->ccdCount; ++i) {
        if (value >= 0 && value < def->thresholds[static_cast<size_t>(i)]) {
            def->currentTarget = def->CCD[static_cast<size_t>(i)];
            return;
        }
    }
    def->currentTarget = def->CCD[static_cast<size_t>(def->ccdCount - 1)];
}

void KitContent::hiHatSetting(int32_t kind, float value) noexcept
{
    InstrumentDef* hiHat =
        definitionCount_ > kHiHatDefinition ? definitions_[kHiHatDefinition].def : nullptr;
    switch (kind) {
        case 0:
            splitEnabled_ = value > 0.5f;
            break;
        case 1: {
            // value == value is false only for NaN, which leaves the controller unchanged; other
            // values are clamped to 0..127 and truncated, so 64.9 gives 64.
            if (hiHat == nullptr || !(value == value))
                break;
            const int32_t controller =
                value <= 0.0f ? 0 : (value >= 127.0f ? 127 : static_cast<int32_t>(value));
            hiHat->SplitCC = controller;
            split_[static_cast<size_t>(controller)] = hiHat;
            break;
        }
        case 2:
        case 3:
            (kind == 2 ? splitLow_ : splitHigh_) = value;
            if (hiHat != nullptr)
                hiHat->setSplitRange(splitLow_, splitHigh_);
            break;
        default:
            break;
    }
}

int32_t KitContent::mixerChannel(int32_t instrument) const noexcept
{
    const InstrumentDef* def = instrumentById(instrument);
    if (def == nullptr || def->Mixer < 1 || def->Mixer > kMixerChannels)
        return -1;
    return def->Mixer;
}

float KitContent::fadeTime(int32_t instrument) const noexcept
{
    if (instrument < 0)
        return -1.0f;
    // The first note slot holding the instrument answers; a piece that no note plays returns -1.
    for (const NoteSlot& slot : notes_) {
        if (slot.instrument == instrument && slot.def != nullptr)
            return slot.def->fadeTime;
    }
    return -1.0f;
}

int32_t KitContent::instrumentOfNote(int32_t note) const noexcept
{
    // Aliases are not followed here, and slots above 127 are never reported.
    if (note < 0 || note > 127)
        return -1;
    const NoteSlot& slot = notes_[static_cast<size_t>(note)];
    return slot.def != nullptr ? slot.instrument : -1;
}

int32_t KitContent::firstNoteOfMixerChannel(int32_t channel) const noexcept
{
    if (channel < 0 || channel >= kMixerChannels)
        return -1;
    // Channels here count from 0, while mixerNotes_ is indexed by the Mixer number from 1, so
    // channel 0 reads Mixer 1.
    const int32_t note = mixerNotes_[static_cast<size_t>(channel + 1)];
    return note >= 0 && note <= 127 ? note : -1;
}

bool KitContent::pieceName(int32_t index, const char*& name, int32_t& note) const noexcept
{
    if (index < 0 || index >= instrumentCount_ || index >= definitionCount_)
        return false;
    const DefinitionEntry& entry = definitions_[static_cast<size_t>(index)];
    if (entry.def == nullptr || entry.def->Name[0] == '\0' || entry.note < 0 || entry.note >= 128)
        return false;
    name = entry.def->Name;
    // entry.note is the note the piece had when the definitions were read, not the current
    // def->Midi.
    note = entry.note;
    return true;
}

}  // namespace bf
