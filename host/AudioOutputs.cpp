/*
 * Lays out every bus's two channels in one flat float vector and wires each AudioBusBuffers to its
 * pair of channel pointers once, in the constructor. prepare() only clears silence flags before a
 * process call. fill() and peak() let the caller preset the buffers and then inspect what the
 * plug-in wrote.
 */
#include "host/AudioOutputs.h"

#include <algorithm>
#include <cmath>

using namespace Steinberg;

namespace bf::host {

namespace {
constexpr int32 kChannels = 2;
}

// Negative bus counts become 0 and a block below 1 becomes 1, so no vector size is negative.
AudioOutputs::AudioOutputs(int32 numBuses, int32 maxBlock)
    : numBuses_(std::max<int32>(numBuses, 0)),
      maxBlock_(std::max<int32>(maxBlock, 1)),
      offered_(numBuses_),
      samples_(static_cast<std::size_t>(numBuses_) * kChannels *
               static_cast<std::size_t>(maxBlock_)),
      channelPointers_(static_cast<std::size_t>(numBuses_) * kChannels),
      buses_(static_cast<std::size_t>(numBuses_))
{
    for (std::size_t i = 0; i < channelPointers_.size(); ++i)
        channelPointers_[i] = samples_.data() + i * static_cast<std::size_t>(maxBlock_);
    for (std::size_t b = 0; b < buses_.size(); ++b) {
        buses_[b].numChannels = kChannels;
        buses_[b].silenceFlags = 0;
        buses_[b].channelBuffers32 = channelPointers_.data() + b * kChannels;
    }
}

void AudioOutputs::offer(int32 numBuses)
{
    offered_ = std::clamp<int32>(numBuses, 0, numBuses_);
}

Vst::AudioBusBuffers* AudioOutputs::prepare()
{
    // Flags a plug-in set in one block would otherwise carry into the next.
    for (Vst::AudioBusBuffers& b : buses_)
        b.silenceFlags = 0;
    return buses_.empty() ? nullptr : buses_.data();
}

float* AudioOutputs::channel(int32 bus, int32 ch)
{
    return channelPointers_[static_cast<std::size_t>(bus * kChannels + ch)];
}

const float* AudioOutputs::channel(int32 bus, int32 ch) const
{
    return channelPointers_[static_cast<std::size_t>(bus * kChannels + ch)];
}

void AudioOutputs::fill(float value)
{
    std::fill(samples_.begin(), samples_.end(), value);
}

float AudioOutputs::peak(int32 bus, int32 numSamples) const
{
    float result = 0.0f;
    // Clamped to 0..maxBlock, so a count past the buffer reads nothing beyond it.
    const int32 n = std::clamp<int32>(numSamples, 0, maxBlock_);
    for (int32 ch = 0; ch < kChannels; ++ch) {
        const float* p = channel(bus, ch);
        for (int32 i = 0; i < n; ++i)
            result = std::max(result, std::fabs(p[i]));
    }
    return result;
}

}  // namespace bf::host
