#include "engine/VoiceDrum.h"

#include <algorithm>

namespace bf {

CVoiceDrum::CVoiceDrum(float sampleRate) : sampleRate_(sampleRate > 0.0f ? sampleRate : 44100.0f) {}

void CVoiceDrum::stop()
{
    playing_ = false;
}

void CVoiceDrum::start()
{
    position_ = 0;
    playing_ = true;
}

void CVoiceDrum::noteOn(const NoteEvent& e)
{
    data_ = e.soundData;
    channels_ = e.soundChannels;
    length_ = e.soundLength;
    gain_ = e.velocity * e.soundGain;
    releasing_ = false;
    if (channels_ < 1 || data_ == nullptr || length_ < 1) {
        // Nothing to play; a voice taken over for this note must not go on with its old sound.
        playing_ = false;
        return;
    }
    channelMap_[0] = 0;
    channelMap_[1] = channels_ >= 2 ? 1 : 0;
    start();
    event_ = e;
    pendingStart_ = std::max(e.sampleOffset, 0);
}

void CVoiceDrum::release(const NoteEvent& request)
{
    if (!playing_ || releasing_)
        return;
    releasing_ = true;
    fadeGain_ = 1.0f;
    // A voice that has not sounded yet counts the fade from its own first frame.
    framesUntilFade_ = request.sampleOffset - std::max(pendingStart_, 0);
    const int32_t fadeFrames = std::max(static_cast<int32_t>(sampleRate_ * request.fadeTime), 1);
    fadeStep_ = 1.0f / static_cast<float>(fadeFrames);
    twoStage_ = request.twoStage != 0;
    if (twoStage_) {
        stageThreshold_ = request.stageThreshold;
        const float secondFrames = std::max(sampleRate_ * request.secondFadeTime, 1.0f);
        secondStep_ = 1.0f / secondFrames;
    }
}

void CVoiceDrum::render(float* const* outputs, int32_t frames, int32_t channelCount, float scale)
{
    if (!playing_ || frames <= 0)
        return;
    int32_t begin = 0;
    if (pendingStart_ >= 0) {
        if (frames < pendingStart_) {
            pendingStart_ -= frames;
            return;
        }
        begin = pendingStart_;
        pendingStart_ = -1;
        start();
    }

    // The voice covers frames begin..frames-1 of the block: n frames, of which the sound has m.
    const int32_t n = frames - begin;
    int32_t m = length_ - position_;
    const bool ends = m < n;
    if (!ends)
        m = n;
    const int32_t fadeFrom = releasing_ ? std::clamp(framesUntilFade_, 0, n) : n;
    const int32_t steady = std::min(fadeFrom, m);

    const int32_t outChannels = channelCount >= 2 ? 2 : 1;
    const bool write = outputs != nullptr && channelCount > 0 && scale != 0.0f;
    const float gain = gain_;

    if (write) {
        for (int32_t c = 0; c < outChannels; ++c) {
            float* out = outputs[c];
            if (out == nullptr)
                continue;
            out += begin;
            const float* in = data_[channelMap_[c]] + position_;
            for (int32_t i = 0; i < steady; ++i)
                out[i] += in[i] * gain * scale;
        }
    }

    if (releasing_ && fadeFrom < n) {
        // Frames past the end of the sound are silent, but the fade still runs through them.
        float fade = fadeGain_;
        float step = fadeStep_;
        for (int32_t i = fadeFrom; i < n; ++i) {
            if (write && i < m) {
                for (int32_t c = 0; c < outChannels; ++c) {
                    if (outputs[c] != nullptr)
                        outputs[c][begin + i] +=
                            data_[channelMap_[c]][position_ + i] * gain * fade * scale;
                }
            }
            fade = std::max(fade - step, 0.0f);
            if (twoStage_ && fade < stageThreshold_) {
                step = secondStep_;
                twoStage_ = false;
            }
            if (fade == 0.0f)
                break;
        }
        fadeGain_ = fade;
        fadeStep_ = step;
        if (fade == 0.0f)
            playing_ = false;
    }

    position_ += m;
    if (releasing_)
        framesUntilFade_ -= m;
    if (ends) {
        playing_ = false;
        releasing_ = false;
    }
}

}  // namespace bf
