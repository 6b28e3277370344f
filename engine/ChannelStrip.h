// The mixer-channel settings as one kit piece applies them: volume, pan, on, swap, the global
// gain and the output pair, with the left and right gains derived from them. Plain data, no
// allocation; used on the thread that owns the core (RT included).
#pragma once

#include <cstdint>

namespace bf {

class ChannelStrip
{
public:
    static constexpr int32_t kOutputPairs = 8;

    ChannelStrip() { updateGains(); }

    // Mixer setting `type` (SettingType of engine/Mixer.h) with its converted value.
    void apply(int32_t type, float value);

    // Adds scratch[0] x left gain and scratch[1] x right gain (exchanged with swap) into the
    // strip's output pair of `outputs` (channelCount buffers; a null buffer or one beyond
    // channelCount receives nothing). scratchChannels is 1 (mono: only the left output) or 2.
    void mixInto(float* const* outputs, int32_t channelCount, int32_t frameOffset,
                 const float* const* scratch, int32_t scratchChannels, int32_t frames) const;

    float leftGain() const { return leftGain_; }
    float rightGain() const { return rightGain_; }
    int32_t outputPairIndex() const { return pairIndex_; }  // first channel: 0, 2, .. 14
    bool on() const { return on_; }
    bool swapped() const { return swap_; }

private:
    void updateGains();

    float pan_ = 0.5f;
    float volume_ = 1.0f;
    bool on_ = true;
    bool swap_ = false;
    float gain_ = 1.0f;
    int32_t pairIndex_ = 0;
    float leftGain_ = 1.0f;
    float rightGain_ = 1.0f;
};

}  // namespace bf
