#include "content/KitContent.h"
#include "engine/Plug.h"
#include "engine/ValueEncoding.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <span>

namespace bf {
namespace {

// A stored mapping with no more assignments than this counts as empty on the first kit load.
constexpr int32_t kNearlyEmptyMapping = 10;

}  // namespace

void CPlug::setSampleRate(double rate)
{
    pedal_.setSampleRate(rate);
    if (sampleRateSet_ && rate == sampleRate_)
        return;
    player_.setSampleRate(static_cast<float>(rate));
    loadKit(rate);
    sampleRate_ = rate;
    sampleRateSet_ = true;
}

void CPlug::setSampleRateWithoutKit(double rate)
{
    pedal_.setSampleRate(rate);
    if (sampleRateSet_ && rate == sampleRate_)
        return;
    player_.setSampleRate(static_cast<float>(rate));
    sampleRate_ = rate;
    sampleRateSet_ = true;
}

void CPlug::loadKit(double rate)
{
    if (!(rate >= 1.0) || rate > kMaxSampleRate || static_cast<float>(rate) == kitRate_)
        return;
    kitRate_ = static_cast<float>(rate);

    // The chosen kit, loaded here and now: whatever a worker still loads is older.
    kitLoader_.dropPending();
    int32_t pieceCount = 0;
    std::unique_ptr<PreparedKit> kit(new (std::nothrow) PreparedKit());
    if (kit) {
        loadKitInto(kitRequest(rate), *kit);
        if (kit->pieceCount <= 0 && !kitName_.empty() && kitSource_.empty()) {
            // A chosen kit that loads nothing (a damaged file) gives way to the default kit,
            // reported like a missing one.
            const std::string wanted = kitName_;
            kitName_.clear();
            kit.reset(new (std::nothrow) PreparedKit());
            if (!kit)
                return;
            loadKitInto(kitRequest(rate), *kit);
            kit->missing = true;
            std::snprintf(kit->wanted, sizeof kit->wanted, "%s", wanted.c_str());
        }
        pieceCount = kit->pieceCount;
        synth_.swapKit(kit->synth);
        kitApplied_ = kitGeneration_;
        // The kit's own notes become the mapping that "reset" returns to. A load that found
        // no piece keeps the previous one.
        if (pieceCount > 0)
            std::memcpy(kitMapping_, kit->mapping, sizeof(kitMapping_));
        if (kit->missing)
            kitName_.clear();
        kitSwapped(*kit, true);
    }
    const int32_t version = synth_.kitVersion();

    valuesSent_ = false;
    if (kitLoadCount_ == 0)
        useKitMappingIfNearlyEmpty();
    setProgram(0);
    ++kitLoadCount_;
    reportKitState(pieceCount, version);
}

KitRequest CPlug::kitRequest(double rate) const
{
    KitRequest request;
    request.sources = kitSources_ ? *kitSources_ : ContentSources::fromSystem();
    request.path = kitSource_;
    request.name = kitName_;
    request.rate = rate;
    request.channelCount = kNumMixerChannels;
    request.generation = kitGeneration_;
    return request;
}

void CPlug::chooseKit(std::string_view name)
{
    kitName_ = std::string(name);
    ++kitGeneration_;
    // Names before the first load come from the chosen kit's definitions.
    piecesRead_ = false;
    if (kitRate_ > 0.0f)
        kitLoader_.request(kitRequest(kitRate_));
}

void CPlug::forgetMissingKit(std::string_view wanted)
{
    if (kitName_ == wanted)
        kitName_.clear();
}

void CPlug::setKitSources(const ContentSources& sources)
{
    kitSources_ = sources;
}

void CPlug::serviceKitLoads()
{
    kitLoader_.service();
}

bool CPlug::adoptReadyKit(bool realtime)
{
    // The previous kit goes back once silent; until then no further swap.
    if (fadingKit_ != nullptr) {
        if (fadingKit_->synth.sounding() && realtime)
            return false;
        if (realtime) {
            if (!kitLoader_.retire(fadingKit_))
                return false;
        } else {
            delete fadingKit_;
        }
        fadingKit_ = nullptr;
    }
    PreparedKit* kit = kitLoader_.takeReady();
    if (kit == nullptr)
        return false;
    const bool current =
        kit->generation >= kitApplied_ && static_cast<float>(kit->rate) == kitRate_;
    if (!current || kit->pieceCount <= 0) {
        if (current)
            kitSwapped(*kit, false);
        // Nothing of it sounds: it goes back at the next chance.
        fadingKit_ = kit;
        return false;
    }
    synth_.swapKit(kit->synth);
    // `kit` now holds the old kit.
    const auto fadeFrames = static_cast<int32_t>(sampleRate_ * kKitSwapFadeTime);
    kit->synth.fadeOutAll(fadeFrames > 0 ? fadeFrames : 1);
    fadingKit_ = kit;
    kitApplied_ = kit->generation;
    std::memcpy(kitMapping_, kit->mapping, sizeof(kitMapping_));
    setProgram(0);
    ++kitLoadCount_;
    reportKitState(kit->pieceCount, kit->version);
    kitSwapped(*kit, true);
    return true;
}

void CPlug::kitSwapped(const PreparedKit& /*kit*/, bool /*adopted*/) {}

void CPlug::reportKitState(int32_t pieceCount, int32_t version)
{
    if (pieceCount <= 0) {
        sendToEditor(174, 0.0f);
        if (!editorOpen_)
            kitMissingLatched_ = true;
    } else if (version != kKitVersion) {
        sendToEditor(175, 0.0f);
        if (!editorOpen_)
            kitOutdatedLatched_ = true;
    }
}

// A project saved with a (nearly) cleared mapping would leave most pieces unplayable; on the
// first load such a mapping gives way to the kit's own notes.
void CPlug::useKitMappingIfNearlyEmpty()
{
    int32_t assigned = 0;
    for (int32_t i = 0; i < kNumMappingValues; ++i) {
        if (program_.values[kParamMap1First + i] > 0.0f)
            ++assigned;
    }
    if (assigned > kNearlyEmptyMapping)
        return;
    std::memcpy(&program_.values[kParamMap1First], kitMapping_, sizeof(kitMapping_));
}

void CPlug::resume()
{
    loadKit(sampleRate_);
    setSampleRate(sampleRate_);
    sendToEditor(177, sampleRate_ < kLowSampleRate ? 1.0f : 0.0f);
    pedal_.forgetLastValue();
    setProgram(currentProgram_);
}

// Entry n of the note map names the note that now plays the piece whose kit-default note is n,
// so the editor can audition pieces under the user's mapping.
void CPlug::rebuildNoteMap()
{
    // This is what makes the user's mapping play.
    synth_.importNoteMapping(&values_[kParamMap1First]);
    buildGrooveNoteMap(std::span<const float>(kitMapping_, kNumKitPieces),
                       std::span<const float>(&values_[kParamMap1First], kNumKitPieces), noteMap_);
    sendDataToEditor(197, reinterpret_cast<const uint8_t*>(noteMap_),
                     static_cast<int32_t>(sizeof(noteMap_)));
}

int32_t CPlug::kitPieceCount() const
{
    return synth_.loaded() ? synth_.pieceCount() : definedPieceCount_;
}

bool CPlug::kitPiece(int32_t index, const char*& name, int32_t& note) const
{
    if (synth_.loaded())
        return synth_.piece(index, name, note);
    if (index < 0 || index >= definedPieceCount_)
        return false;
    const DefinedPiece& piece = definedPieces_[static_cast<size_t>(index)];
    if (!piece.named)
        return false;
    name = piece.name;
    note = piece.note;
    return true;
}

void CPlug::readKitPieces()
{
    if (piecesRead_ || synth_.loaded() || !kitSource_.empty())
        return;
    piecesRead_ = true;
    const std::unique_ptr<KitContent> kit(new (std::nothrow) KitContent());
    if (!kit)
        return;
    ContentSources sources = kitSources_ ? *kitSources_ : ContentSources::fromSystem();
    sources.kit = kitName_;
    const int32_t count = kit->loadDefinitionsOnly(sources);
    definedPieceCount_ = std::clamp(count, 0, kNumKitPieces);
    for (int32_t i = 0; i < definedPieceCount_; ++i) {
        DefinedPiece& piece = definedPieces_[static_cast<size_t>(i)];
        const char* name = nullptr;
        int32_t note = -1;
        piece.named = kit->pieceName(i, name, note);
        if (!piece.named)
            continue;
        std::strncpy(piece.name, name, DefinedPiece::kNameBytes - 1);
        piece.note = note;
    }
}

void CPlug::setKitSource(const char* path)
{
    kitSource_ = path != nullptr ? path : "";
}

}  // namespace bf
