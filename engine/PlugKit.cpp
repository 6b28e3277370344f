#include "content/KitContent.h"
#include "engine/Plug.h"
#include "engine/ValueEncoding.h"

#include <algorithm>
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

    const int32_t pieceCount = kitSource_.empty()
                                   ? synth_.load(rate, kNumMixerChannels)
                                   : synth_.loadFrom(rate, kitSource_.c_str(), kNumMixerChannels);
    // The kit's own notes become the mapping that "reset" returns to. A load that found no
    // piece keeps the previous one.
    if (pieceCount > 0) {
        std::memset(kitMapping_, 0, sizeof(kitMapping_));
        synth_.exportNoteMapping(kitMapping_);
    }
    const int32_t version = synth_.kitVersion();

    valuesSent_ = false;
    if (kitLoadCount_ == 0)
        useKitMappingIfNearlyEmpty();
    setProgram(0);
    ++kitLoadCount_;
    reportKitState(pieceCount, version);
}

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
    const int32_t count = kit->loadDefinitionsOnly(ContentSources::fromSystem());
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
