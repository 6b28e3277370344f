/*
 * Keeps one kit piece's sounds on a fixed set of voices and renders them through its channel
 * strip. start() picks a voice against clock_, which render() advances at the start of every
 * block, so clock_ + offset is the hit's frame on the same timeline as started_. A replaced voice
 * that still has frames before the hit is copied by handOver into an outgoing slot and faded from
 * the hit's frame on. render() mixes both sets in chunks of at most 512 frames and frees voices
 * once they stop playing, while applySetting and layerScale decide each voice's weight in the mix.
 */
#include "engine/InstrumentPlayer.h"

#include "engine/Mixer.h"

#include <algorithm>
#include <cstring>

namespace bf {

InstrumentPlayer::InstrumentPlayer(float sampleRate, float chokeFadeTime)
    : chokeFadeTime_(chokeFadeTime < 0.0f ? kDefaultFadeTime : chokeFadeTime)
{
    for (int32_t i = 0; i < kVoiceCount; ++i) {
        voices_[i] = CVoiceDrum(sampleRate);
        free_[i] = true;
    }
    for (int32_t i = 0; i < kOutgoingSlots; ++i) {
        outgoing_[i] = CVoiceDrum(sampleRate);
        outgoingFree_[i] = true;
    }
    // At 44100 Hz this is 66.15, truncated to 66 frames; a rate giving less than one frame, or an
    // implausibly large count, falls back to a single frame.
    const float stealFrames = sampleRate * kStealFadeTime;
    stealFadeFrames_ =
        stealFrames >= 1.0f && stealFrames < 1.0e6f ? static_cast<int32_t>(stealFrames) : 1;
}

void InstrumentPlayer::start(const NoteEvent& e)
{
    // Negative offsets count as the block's first frame.
    const int32_t offset = std::max(e.sampleOffset, 0);
    // A voice that is silent from the start of the block is taken first; failing that, one
    // whose sound is over by the hit's frame is as good as free, even when that frame lies
    // inside the block still to be rendered.
    int32_t chosen = -1;
    for (int32_t i = 0; i < kVoiceCount && chosen < 0; ++i) {
        if (free_[i] || voices_[i].framesLeft() == 0)
            chosen = i;
    }
    // Example: a voice with 40 frames left and a hit at offset 100 qualifies, since its sound ends
    // before the hit's frame.
    for (int32_t i = 0; i < kVoiceCount && chosen < 0; ++i) {
        if (voices_[i].framesLeft() <= offset)
            chosen = i;
    }
    if (chosen < 0) {
        // All sounding: the voice started earliest gives way (the first started among equals).
        chosen = 0;
        for (int32_t i = 1; i < kVoiceCount; ++i) {
            if (started_[i] < started_[chosen] ||
                (started_[i] == started_[chosen] && order_[i] < order_[chosen]))
                chosen = i;
        }
    }
    CVoiceDrum& voice = voices_[chosen];
    // Frames of the old sound before the hit are still to be rendered in this block.
    if (!free_[chosen] && voice.framesLeft() > 0 && started_[chosen] < clock_ + offset)
        handOver(voice, offset);
    voice.noteOn(e);
    started_[chosen] = clock_ + offset;
    // order_ breaks the tie between voices started on the same frame when choosing one to steal.
    order_[chosen] = ++startCount_;
    free_[chosen] = false;
}

void InstrumentPlayer::handOver(const CVoiceDrum& voice, int32_t offset)
{
    for (int32_t i = 0; i < kOutgoingSlots; ++i) {
        // A slot whose copy has run out counts as free even before render() has marked it so.
        if (outgoingFree_[i] || outgoing_[i].framesLeft() == 0) {
            outgoing_[i] = voice;
            outgoing_[i].fadeOut(offset, stealFadeFrames_);
            outgoingFree_[i] = false;
            return;
        }
    }
}

void InstrumentPlayer::choke(int32_t sampleOffset, bool hand)
{
    NoteEvent request;
    request.sampleOffset = sampleOffset;
    if (hand) {
        request.fadeTime = kHandFadeTime;
        request.twoStage = 1;
        request.stageThreshold = kHandStageThreshold;
        request.secondFadeTime = kHandSecondFadeTime;
    } else {
        request.fadeTime = chokeFadeTime_;
    }
    // Every voice of both sets gets the same release request.
    for (CVoiceDrum& voice : voices_)
        voice.release(request);
    for (CVoiceDrum& voice : outgoing_)
        voice.release(request);
}

void InstrumentPlayer::fadeOutAll(int32_t fadeFrames)
{
    for (int32_t i = 0; i < kVoiceCount; ++i) {
        if (!free_[i])
            voices_[i].fadeOut(0, fadeFrames);
    }
    for (int32_t i = 0; i < kOutgoingSlots; ++i) {
        if (!outgoingFree_[i])
            outgoing_[i].fadeOut(0, fadeFrames);
    }
}

bool InstrumentPlayer::sounding() const
{
    for (int32_t i = 0; i < kVoiceCount; ++i) {
        if (!free_[i] && voices_[i].framesLeft() > 0)
            return true;
    }
    for (int32_t i = 0; i < kOutgoingSlots; ++i) {
        if (!outgoingFree_[i] && outgoing_[i].framesLeft() > 0)
            return true;
    }
    return false;
}

float InstrumentPlayer::layerScale(const NoteEvent& e) const
{
    switch (e.layerKind) {
        case 1:
            // Example with blend 0.25, mixFirst 1 and mixSecond 0: the first version plays at 0.75
            // and the second at 0.25; with blending off the first plays at full weight and the
            // second is silent.
            return blendOn_ ? e.mixFirst * oneMinusBlend_ + e.mixSecond : 1.0f;
        case 2:
            return blendOn_ ? e.mixFirst * blend_ : 0.0f;
        default:
            return 1.0f;
    }
}

bool InstrumentPlayer::renderSet(CVoiceDrum* voices, bool* free, int32_t count, int32_t frames,
                                 int32_t channels)
{
    float* scratch[2] = {scratch_[0], scratch_[1]};
    bool sounded = false;
    for (int32_t i = 0; i < count; ++i) {
        if (free[i])
            continue;
        CVoiceDrum& voice = voices[i];
        voice.render(scratch, frames, channels, layerScale(voice.event()));
        // A voice that ended inside this chunk still counts as sounded, so its last frames are
        // mixed before its slot is freed.
        if (!voice.isPlaying())
            free[i] = true;
        sounded = true;
    }
    return sounded;
}

void InstrumentPlayer::render(float* const* outputs, int32_t frames, int32_t channelCount)
{
    if (frames <= 0)
        return;
    // The clock advances even when nothing is rendered, so start() offsets always measure from the
    // beginning of the next block.
    clock_ += frames;
    const bool anyBusy = std::find(free_, free_ + kVoiceCount, false) != free_ + kVoiceCount ||
                         std::find(outgoingFree_, outgoingFree_ + kOutgoingSlots, false) !=
                             outgoingFree_ + kOutgoingSlots;
    if (!anyBusy)
        return;

    const int32_t channels = std::clamp(channelCount, 1, 2);
    const float* const scratch[2] = {scratch_[0], scratch_[1]};
    // Example: 1200 frames render as chunks of 512, 512 and 176, each mixed at offset done in the
    // outputs.
    for (int32_t done = 0; done < frames; done += kChunkFrames) {
        const int32_t n = std::min(kChunkFrames, frames - done);
        for (int32_t c = 0; c < channels; ++c)
            std::memset(scratch_[c], 0, sizeof(float) * static_cast<size_t>(n));
        const bool voicesSounded = renderSet(voices_, free_, kVoiceCount, n, channels);
        const bool outgoingSounded =
            renderSet(outgoing_, outgoingFree_, kOutgoingSlots, n, channels);
        // With no voice of either set sounding, later chunks would add only silence.
        if (!voicesSounded && !outgoingSounded)
            break;
        strip_.mixInto(outputs, channelCount, done, scratch, channels, n);
    }
}

void InstrumentPlayer::applySetting(int32_t type, float value)
{
    if (type == kSettingBlend) {
        blend_ = value;
        oneMinusBlend_ = 1.0f - value;
    } else if (type == kSettingBlendOn) {
        // The on/off setting arrives as a float; anything above 0.5 means on.
        blendOn_ = value > 0.5f;
    } else {
        strip_.apply(type, value);
    }
}

int32_t InstrumentPlayer::busyVoices() const
{
    return static_cast<int32_t>(std::count(free_, free_ + kVoiceCount, false));
}

}  // namespace bf
