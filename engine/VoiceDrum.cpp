#include "engine/VoiceDrum.h"

#include <algorithm>
#include <cmath>

namespace bf {
namespace {

// A fade length in frames from a frame count that may be anything (huge, negative, NaN).
int32_t fadeLength(float frames)
{
    if (frames >= static_cast<float>(CVoiceDrum::kMaxFadeFrames))
        return CVoiceDrum::kMaxFadeFrames;
    return frames >= 1.0f ? static_cast<int32_t>(frames) : 1;
}

}  // namespace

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
    fadingOut_ = false;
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

float CVoiceDrum::fadeGainAt(int32_t k) const
{
    if (twoStage_ && k > stageIndex_)
        return std::max(stageGain_ - static_cast<float>(k - stageIndex_) * secondStep_, 0.0f);
    return std::max(static_cast<float>(fadeFrames_ - k) * fadeStep_, 0.0f);
}

void CVoiceDrum::release(const NoteEvent& request)
{
    if (!playing_ || releasing_)
        return;
    releasing_ = true;
    // A voice that has not sounded yet counts the fade from its own first frame.
    framesUntilFade_ = request.sampleOffset - std::max(pendingStart_, 0);
    fadeIndex_ = 0;
    fadeFrames_ = fadeLength(sampleRate_ * request.fadeTime);
    fadeStep_ = 1.0f / static_cast<float>(fadeFrames_);
    fadeEnd_ = fadeFrames_;  // the gain reaches 0 after exactly fadeFrames_ frames
    twoStage_ = false;
    const float threshold = request.stageThreshold;
    if (request.twoStage == 0 || !(threshold > 0.0f))
        return;

    // Two stages: the slope changes after the first frame whose gain is below the threshold.
    // Both frame numbers are found from an estimate and settled against the gain formula
    // itself, so that they agree with the gains rendered.
    twoStage_ = true;
    const auto firstStage = [this](int32_t k) {
        return static_cast<float>(fadeFrames_ - k) * fadeStep_;
    };
    const float estimate = static_cast<float>(fadeFrames_) * (1.0f - std::min(threshold, 1.0f));
    int32_t k = std::clamp(static_cast<int32_t>(estimate) + 1, 1, fadeFrames_);
    while (k > 1 && firstStage(k - 1) < threshold)
        --k;
    while (firstStage(k) >= threshold)
        ++k;
    stageIndex_ = k;
    stageGain_ = firstStage(k);

    const int32_t secondFrames = fadeLength(sampleRate_ * request.secondFadeTime);
    secondStep_ = 1.0f / static_cast<float>(secondFrames);
    const auto secondStage = [this](int32_t j) {
        return stageGain_ - static_cast<float>(j) * secondStep_;
    };
    int32_t j =
        std::clamp(static_cast<int32_t>(std::ceil(stageGain_ * static_cast<float>(secondFrames))),
                   0, kMaxFadeFrames);
    while (j > 0 && secondStage(j - 1) <= 0.0f)
        --j;
    while (secondStage(j) > 0.0f)
        ++j;
    fadeEnd_ = stageIndex_ + j;
}

void CVoiceDrum::fadeOut(int32_t sampleOffset, int32_t fadeFrames)
{
    if (!playing_ || fadingOut_)
        return;
    fadingOut_ = true;
    framesUntilFadeOut_ = sampleOffset - std::max(pendingStart_, 0);
    fadeOutIndex_ = 0;
    fadeOutFrames_ = std::clamp(fadeFrames, 1, kMaxFadeFrames);
}

int64_t CVoiceDrum::framesLeft() const
{
    if (!playing_)
        return 0;
    int64_t left = int64_t{length_} - position_;
    if (releasing_)
        left = std::min(left, int64_t{std::max(framesUntilFade_, 0)} + fadeEnd_ - fadeIndex_);
    if (fadingOut_)
        left = std::min(left,
                        int64_t{std::max(framesUntilFadeOut_, 0)} + fadeOutFrames_ - fadeOutIndex_);
    return left > 0 ? left + std::max(pendingStart_, 0) : 0;
}

void CVoiceDrum::render(float* const* outputs, int32_t frames, int32_t channelCount, float scale)
{
    if (!playing_ || frames <= 0)
        return;
    int32_t begin = 0;
    if (pendingStart_ >= 0) {
        if (frames <= pendingStart_) {
            pendingStart_ -= frames;
            return;
        }
        begin = pendingStart_;
        pendingStart_ = -1;
        start();
    }

    // The voice covers frames begin..frames-1 of the block: n frames, of which the sound has m.
    // From `shaped` on, the choke fade, the fade-out or both scale the frames.
    const int32_t n = frames - begin;
    const int32_t m = std::min(length_ - position_, n);
    const int32_t fadeFrom = releasing_ ? std::clamp(framesUntilFade_, 0, n) : n;
    const int32_t outFrom = fadingOut_ ? std::clamp(framesUntilFadeOut_, 0, n) : n;
    const int32_t shaped = std::min(fadeFrom, outFrom);
    const int32_t steady = std::min(shaped, m);

    const int32_t outChannels = channelCount >= 2 ? 2 : 1;
    const bool write = outputs != nullptr && channelCount > 0 && scale != 0.0f;
    const float gain = gain_ * scale;

    if (write) {
        for (int32_t c = 0; c < outChannels; ++c) {
            float* out = outputs[c];
            if (out == nullptr)
                continue;
            out += begin;
            const float* in = data_[channelMap_[c]] + position_;
            for (int32_t i = 0; i < steady; ++i)
                out[i] += in[i] * gain;
        }
    }

    const float outStep = 1.0f / static_cast<float>(fadeOutFrames_);
    for (int32_t i = shaped; i < m; ++i) {
        const bool inFade = i >= fadeFrom;
        const bool inFadeOut = i >= outFrom;
        if ((inFade && fadeIndex_ >= fadeEnd_) || (inFadeOut && fadeOutIndex_ >= fadeOutFrames_))
            break;  // silent from here on
        float g = gain;
        if (inFade)
            g *= fadeGainAt(fadeIndex_++);
        if (inFadeOut)
            g *= static_cast<float>(fadeOutFrames_ - fadeOutIndex_++) * outStep;
        if (write) {
            for (int32_t c = 0; c < outChannels; ++c) {
                if (outputs[c] != nullptr)
                    outputs[c][begin + i] += data_[channelMap_[c]][position_ + i] * g;
            }
        }
    }

    position_ += m;
    if (releasing_)
        framesUntilFade_ = std::max(framesUntilFade_ - n, 0);
    if (fadingOut_)
        framesUntilFadeOut_ = std::max(framesUntilFadeOut_ - n, 0);
    if (position_ >= length_) {
        playing_ = false;
        releasing_ = false;
        fadingOut_ = false;
    } else if ((releasing_ && fadeIndex_ >= fadeEnd_) ||
               (fadingOut_ && fadeOutIndex_ >= fadeOutFrames_)) {
        playing_ = false;
    }
}

}  // namespace bf
