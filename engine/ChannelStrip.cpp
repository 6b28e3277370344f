/*
 * Holds one strip's mixer settings and mixes a piece's rendered scratch buffers into the host
 * outputs. apply stores a setting and, for volume, pan and gain, recomputes the cached left and
 * right gains, so mixInto only multiplies and adds.
 */
#include "engine/ChannelStrip.h"

#include "engine/Mixer.h"
#include "engine/ValueEncoding.h"

namespace bf {

void ChannelStrip::apply(int32_t type, float value)
{
    switch (type) {
        case kSettingVolume:
            volume_ = value;
            updateGains();
            break;
        case kSettingPan:
            pan_ = value;
            updateGains();
            break;
        case kSettingOn:
            // Flag settings count as set above 0.5.
            on_ = value > 0.5f;
            break;
        case kSettingOutputPair: {
            const int32_t pair = truncToInt(value);
            // An out-of-range pair falls back to pair 0; pair 3 maps to first channel 6.
            pairIndex_ = pair >= 0 && pair < kOutputPairs ? 2 * pair : 0;
            break;
        }
        case kSettingGain:
            gain_ = value;
            updateGains();
            break;
        case kSettingSwap:
            swap_ = value > 0.5f;
            break;
        default:
            break;
    }
}

// The pan law keeps the near side at full level and lowers only the far side, down to silence
// at the extremes.
void ChannelStrip::updateGains()
{
    // E.g. pan 0.25 gives left 1 and right 0.5, pan 0.5 gives both 1, and pan 1.0 gives left 0 and
    // right 1.
    float left = 1.0f;
    float right = 1.0f;
    if (pan_ < 0.5f)
        right = 2.0f * pan_;
    else if (pan_ > 0.5f)
        left = 2.0f * (1.0f - pan_);
    leftGain_ = left * gain_ * volume_;
    rightGain_ = right * gain_ * volume_;
}

void ChannelStrip::mixInto(float* const* outputs, int32_t channelCount, int32_t frameOffset,
                           const float* const* scratch, int32_t scratchChannels,
                           int32_t frames) const
{
    if (!on_ || outputs == nullptr)
        return;
    // Mono scratch goes to the pair's first channel only, with the left gain; swap is not applied.
    if (scratchChannels < 2) {
        float* out = pairIndex_ < channelCount ? outputs[pairIndex_] : nullptr;
        if (out == nullptr)
            return;
        out += frameOffset;
        for (int32_t i = 0; i < frames; ++i)
            out[i] += scratch[0][i] * leftGain_;
        return;
    }
    // Both channels of the pair must exist, e.g. first channel 14 needs at least 16 output
    // channels.
    if (pairIndex_ + 1 >= channelCount)
        return;
    float* left = outputs[pairIndex_];
    float* right = outputs[pairIndex_ + 1];
    if (left == nullptr || right == nullptr)
        return;
    left += frameOffset;
    right += frameOffset;
    // Swap exchanges the sources; the left and right gains stay on their own sides.
    const float* toLeft = scratch[swap_ ? 1 : 0];
    const float* toRight = scratch[swap_ ? 0 : 1];
    const float gainLeft = leftGain_;
    const float gainRight = rightGain_;
    for (int32_t i = 0; i < frames; ++i) {
        left[i] += toLeft[i] * gainLeft;
        right[i] += toRight[i] * gainRight;
    }
}

}  // namespace bf
