/*
 * Turns notes into voices on per-piece InstrumentPlayers over a KitContent. Each load clears the
 * previous players, loads the kit, and then buildPlayers creates one player per piece, groups
 * pieces by mixer channel, and builds a table of sound pointers sorted by entry address. noteOn
 * looks up a sound in that table without allocating, chokes what the pick requires, and starts one
 * or two voices. Settings and chokes reach players by piece or by channel group, and swapKit
 * exchanges all of this state with another CSynth.
 */
#include "engine/Synth.h"

#include "content/KitContent.h"
#include "content/XmlReader.h"

#include <algorithm>
#include <new>
#include <span>
#include <utility>

namespace bf {
namespace {

// 17 columns times 3 rows gives 51 values, the span length used by export and import.
constexpr int32_t kMappingValues = CSynth::kMappingColumns * (CSynth::kMappingExtraRows + 1);
// Notes the kit's note table covers.
constexpr int32_t kMaxKitNote = 130;

}  // namespace

CSynth::CSynth() = default;
CSynth::~CSynth() = default;

bool CSynth::makeKit()
{
    if (!kit_) {
        // With nothrow, a failed allocation leaves kit_ null and makeKit reports false instead of
        // throwing. A fixed seed set earlier is applied to the new kit.
        kit_.reset(new (std::nothrow) KitContent());
        if (kit_ && seedFixed_)
            kit_->seedRandom(seed_);
    }
    return kit_ != nullptr;
}

void CSynth::seedRandom(uint32_t seed)
{
    seedFixed_ = true;
    seed_ = seed;
    if (kit_)
        kit_->seedRandom(seed);
}

void CSynth::clearPlayers()
{
    // The kit object itself is kept, and later loads reuse it.
    players_.reset();
    mixerChannels_.reset();
    sounds_.clear();
    pieceCount_ = 0;
    channelCount_ = 0;
    for (ChannelGroup& group : groups_)
        group.count = 0;
}

int32_t CSynth::load(double sampleRate, int32_t channelCount)
{
    clearPlayers();
    // Written as a negated >= so that a NaN rate is rejected too.
    if (!(sampleRate >= 1.0) || !makeKit())
        return 0;
    int32_t variant = -1;
    const int32_t instruments = kit_->load(sampleRate, variant);
    // Set even when no pieces load, so applySetting can reach the hi-hat settings of an empty kit.
    loaded_ = true;
    return buildPlayers(sampleRate, channelCount, instruments);
}

int32_t CSynth::load(double sampleRate, int32_t channelCount, const ContentSources& sources)
{
    clearPlayers();
    if (!(sampleRate >= 1.0) || !makeKit())
        return 0;
    int32_t variant = -1;
    const int32_t instruments = kit_->load(sampleRate, variant, sources);
    loaded_ = true;
    return buildPlayers(sampleRate, channelCount, instruments);
}

void CSynth::swapKit(CSynth& other) noexcept
{
    std::swap(kit_, other.kit_);
    std::swap(loaded_, other.loaded_);
    std::swap(pieceCount_, other.pieceCount_);
    std::swap(players_, other.players_);
    std::swap(mixerChannels_, other.mixerChannels_);
    std::swap(channelCount_, other.channelCount_);
    std::swap(groups_, other.groups_);
    sounds_.swap(other.sounds_);
    // A fixed seed holds for whichever kit plays.
    if (seedFixed_ && kit_)
        kit_->seedRandom(seed_);
}

void CSynth::fadeOutAll(int32_t fadeFrames)
{
    for (int32_t i = 0; i < pieceCount_; ++i)
        players_[i]->fadeOutAll(fadeFrames);
}

bool CSynth::sounding() const
{
    for (int32_t i = 0; i < pieceCount_; ++i) {
        if (players_[i]->sounding())
            return true;
    }
    return false;
}

int32_t CSynth::loadFrom(double sampleRate, const char* path, int32_t channelCount)
{
    clearPlayers();
    if (!(sampleRate >= 1.0) || path == nullptr || !makeKit())
        return 0;
    // A content file shares its samples with the other kits of the process that load it at
    // this rate; anything else is read as an instrument definition document.
    int32_t instruments = kit_->loadContentFile(path, sampleRate);
    // If loadContentFile found no sample store, the path is tried as XML. When that parse also
    // fails, the count from loadContentFile stands.
    if (kit_->sampleStore() == nullptr) {
        if (auto document = XmlDocument::parseFile(path)) {
            instruments = kit_->readDefinitions(*document->root(), nullptr);
            // Rates that do not fit in int32 are passed as 0.
            kit_->convertToRate(sampleRate < 2147483647.0 ? static_cast<int32_t>(sampleRate) : 0);
        }
    }
    loaded_ = true;
    return buildPlayers(sampleRate, channelCount, instruments);
}

int32_t CSynth::buildPlayers(double sampleRate, int32_t channelCount, int32_t instruments)
{
    // Set before the instrument check, so channelCount_ holds the clamped value even when no piece
    // loads.
    channelCount_ = std::clamp(channelCount, 0, kMaxChannels);
    if (instruments <= 0)
        return 0;
    try {
        // Every distinct sound once, in the form the voices read.
        sounds_.reserve(static_cast<size_t>(kit_->soundCount()));
        for (int32_t i = 0; i < kit_->soundCount(); ++i) {
            const SoundEntry* entry = kit_->soundAt(i);
            SoundPointers p;
            p.entry = entry;
            for (int32_t c = 0; c < 2; ++c) {
                p.main[c] = entry->samples[c];
                p.second[c] = entry->samples1[c];
            }
            sounds_.push_back(p);
        }
        // std::less gives a total order on the pointers, which lets pointersOf binary-search on
        // the audio thread.
        std::sort(sounds_.begin(), sounds_.end(),
                  [](const SoundPointers& a, const SoundPointers& b) {
                      return std::less<const SoundEntry*>()(a.entry, b.entry);
                  });

        const auto rate = static_cast<float>(sampleRate);
        players_.reset(new std::unique_ptr<InstrumentPlayer>[static_cast<size_t>(instruments)]);
        mixerChannels_.reset(new int32_t[static_cast<size_t>(instruments)]);
        for (int32_t i = 0; i < instruments; ++i) {
            players_[i] = std::make_unique<InstrumentPlayer>(rate, kit_->fadeTime(i));
            // Pieces beyond the ninth of one channel are not controlled by that channel.
            const int32_t channel = kit_->mixerChannel(i) - 1;
            mixerChannels_[i] = channel;
            if (channel >= 0 && channel < channelCount_ &&
                groups_[channel].count < kMaxGroupMembers)
                groups_[channel].members[groups_[channel].count++] = i;
        }
    } catch (const std::bad_alloc&) {
        // Frees any partly built arrays, so pieceCount_ stays 0 and the RT paths see no pieces.
        clearPlayers();
        return 0;
    }
    pieceCount_ = instruments;
    return pieceCount_;
}

const CSynth::SoundPointers* CSynth::pointersOf(const SoundEntry* entry) const
{
    const auto it = std::lower_bound(sounds_.begin(), sounds_.end(), entry,
                                     [](const SoundPointers& p, const SoundEntry* e) {
                                         return std::less<const SoundEntry*>()(p.entry, e);
                                     });
    // lower_bound gives the first entry not below the key, so an exact match must still be
    // checked.
    return it != sounds_.end() && it->entry == entry ? &*it : nullptr;
}

int32_t CSynth::noteOn(const NoteEvent& e)
{
    int32_t piece = -1;
    return noteOn(e, piece);
}

int32_t CSynth::noteOn(const NoteEvent& e, int32_t& pieceIndex)
{
    pieceIndex = -1;
    // Notes may go up to 130, above the 0..127 that chokeNote accepts.
    if (pieceCount_ == 0 || e.note < 0 || e.note > kMaxKitNote || e.velocityMidi < 0 ||
        e.velocityMidi > 127)
        return -1;
    const SoundPick pick = kit_->findSound(e.note, e.velocityMidi);
    if (pick.instrument < 0 || pick.instrument >= pieceCount_ || pick.sound == nullptr)
        return -1;
    const SoundPointers* sound = pointersOf(pick.sound);
    if (sound == nullptr || !pick.sound->hasSamples())
        return -1;

    NoteEvent event = e;
    event.soundData = sound->main;
    event.soundChannels = pick.sound->Chan;
    event.soundLength = pick.sound->nSmp;
    event.soundGain = pick.sound->Vol;
    event.mixFirst = pick.sound->MaxComp;
    // The two mix weights add up to 1. Example: MaxComp 0.3 gives 0.3 and 0.7.
    event.mixSecond = 1.0f - pick.sound->MaxComp;

    InstrumentPlayer& player = *players_[pick.instrument];
    // A new hit of a piece that does not ring on stops the hits still sounding.
    if (!pick.poly)
        player.choke(event.sampleOffset, false);
    for (int32_t i = 0; i < pick.muteCount && pick.mutes != nullptr; ++i) {
        // Mute entries are 1-based pieces. Example: mute 3 chokes players_[2]; out-of-range
        // entries are skipped.
        const int32_t target = pick.mutes[i] - 1;
        if (target >= 0 && target < pieceCount_)
            players_[target]->choke(event.sampleOffset, false);
    }

    const bool second = pick.sound->hasSecondVersion() && sound->second[0] != nullptr;
    // layerKind is 0 for a single layer; with a second version the main voice gets 1 and the
    // second voice gets 2.
    event.layerKind = second ? 1 : 0;
    player.start(event);
    if (second) {
        event.soundData = sound->second;
        event.layerKind = 2;
        player.start(event);
    }
    pieceIndex = pick.instrument;
    const int32_t channel = mixerChannels_[pick.instrument];
    // Any non-negative channel is returned as it stands, even one at or above channelCount_.
    return channel >= 0 ? channel : -1;
}

void CSynth::noteOff(const NoteEvent& /*e*/) {}

void CSynth::render(float* const* outputs, int32_t frames, int32_t channelCount)
{
    if (frames <= 0)
        return;
    for (int32_t i = 0; i < pieceCount_; ++i)
        players_[i]->render(outputs, frames, channelCount);
}

void CSynth::applySetting(int32_t kind, int32_t channel, int32_t type, float value)
{
    if (!loaded_)
        return;
    // Hi-hat settings go to the kit even when it has no pieces.
    if (kind == kSettingHiHat) {
        if (kit_)
            kit_->hiHatSetting(type, value);
        return;
    }
    if (kind != kSettingMixer)
        return;
    if (channel == -1) {
        // Channel -1 reaches every piece, including those without a group.
        for (int32_t i = 0; i < pieceCount_; ++i)
            players_[i]->applySetting(type, value);
    } else if (channel >= 0 && channel < channelCount_) {
        const ChannelGroup& group = groups_[channel];
        for (int32_t i = 0; i < group.count; ++i)
            players_[group.members[i]]->applySetting(type, value);
    }
}

void CSynth::chokeNote(int32_t note, int32_t sampleOffset)
{
    if (pieceCount_ == 0 || note < 0 || note > 127)
        return;
    const int32_t piece = kit_->instrumentOfNote(note);
    if (piece >= 0 && piece < pieceCount_)
        players_[piece]->choke(sampleOffset, true);
}

void CSynth::controllerChange(int32_t number, int32_t value)
{
    if (kit_ && number >= 0 && number <= 127 && value >= 0 && value <= 127)
        kit_->controllerChange(number, value);
}

int32_t CSynth::channelNote(int32_t channel) const
{
    if (!kit_ || channel < 0 || channel > 127)
        return -1;
    return kit_->firstNoteOfMixerChannel(channel);
}

void CSynth::exportNoteMapping(float* values) const
{
    if (kit_ && values != nullptr)
        kit_->exportNoteMapping(std::span<float>(values, kMappingValues), 0, kMappingColumns,
                                kMappingExtraRows);
}

void CSynth::importNoteMapping(const float* values)
{
    if (kit_ && values != nullptr)
        kit_->importNoteMapping(std::span<const float>(values, kMappingValues), 0, kMappingColumns,
                                kMappingExtraRows);
}

bool CSynth::piece(int32_t index, const char*& name, int32_t& note) const
{
    // Short-circuit evaluation keeps pieceName from being asked about indices outside the loaded
    // pieces.
    return kit_ && index >= 0 && index < pieceCount_ && kit_->pieceName(index, name, note);
}

int32_t CSynth::kitVersion() const
{
    return kit_ ? kit_->version() : 0;
}

const InstrumentPlayer* CSynth::player(int32_t index) const
{
    return index >= 0 && index < pieceCount_ ? players_[index].get() : nullptr;
}

int32_t CSynth::channelMemberCount(int32_t channel) const
{
    return channel >= 0 && channel < channelCount_ ? groups_[channel].count : 0;
}

int32_t CSynth::mixerChannelOf(int32_t pieceIndex) const
{
    return pieceIndex >= 0 && pieceIndex < pieceCount_ ? mixerChannels_[pieceIndex] : -1;
}

}  // namespace bf
