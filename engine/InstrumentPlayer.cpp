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
}

void InstrumentPlayer::start(const NoteEvent& e)
{
    int32_t chosen = -1;
    for (int32_t i = 0; i < kVoiceCount && chosen < 0; ++i) {
        if (free_[i])
            chosen = i;
    }
    if (chosen < 0) {
        // All busy: the voice started earliest gives way (the lowest index among equals).
        chosen = 0;
        for (int32_t i = 1; i < kVoiceCount; ++i) {
            if (age_[i] > age_[chosen])
                chosen = i;
        }
    }
    voices_[chosen].noteOn(e);
    age_[chosen] = 0;
    free_[chosen] = false;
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
    for (CVoiceDrum& voice : voices_)
        voice.release(request);
}

float InstrumentPlayer::layerScale(const NoteEvent& e) const
{
    switch (e.layerKind) {
        case 1:
            return blendOn_ ? e.mixFirst * oneMinusBlend_ + e.mixSecond : 1.0f;
        case 2:
            return blendOn_ ? e.mixFirst * blend_ : 0.0f;
        default:
            return 1.0f;
    }
}

void InstrumentPlayer::render(float* const* outputs, int32_t frames, int32_t channelCount)
{
    bool anyBusy = false;
    for (int32_t i = 0; i < kVoiceCount; ++i) {
        if (!free_[i]) {
            ++age_[i];
            anyBusy = true;
        }
    }
    if (!anyBusy || frames <= 0)
        return;

    const int32_t channels = std::clamp(channelCount, 1, 2);
    float* scratch[2] = {scratch_[0], scratch_[1]};
    for (int32_t done = 0; done < frames; done += kChunkFrames) {
        const int32_t n = std::min(kChunkFrames, frames - done);
        for (int32_t c = 0; c < channels; ++c)
            std::memset(scratch[c], 0, sizeof(float) * static_cast<size_t>(n));
        bool sounded = false;
        for (int32_t i = 0; i < kVoiceCount; ++i) {
            if (free_[i])
                continue;
            CVoiceDrum& voice = voices_[i];
            voice.render(scratch, n, channels, layerScale(voice.event()));
            if (!voice.isPlaying())
                free_[i] = true;
            sounded = true;
        }
        if (!sounded)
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
