#pragma once
// Output buffers for B stereo buses of at most maxBlock samples each (32-bit float), and the
// AudioBusBuffers array a ProcessData points at. Storage is allocated by the constructor;
// nothing allocates afterwards. The host may offer only the first N buses (0..B).
// Thread: set up on any thread; buffers are written by the plug-in inside process (RT) and
// read by the host after it returns.
#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <vector>

namespace bf::host {

class AudioOutputs
{
public:
    AudioOutputs(Steinberg::int32 numBuses, Steinberg::int32 maxBlock);
    AudioOutputs(const AudioOutputs&) = delete;
    AudioOutputs& operator=(const AudioOutputs&) = delete;

    Steinberg::int32 numBuses() const { return numBuses_; }
    Steinberg::int32 maxBlock() const { return maxBlock_; }

    // How many buses (from the first) go into ProcessData::numOutputs; clamped to 0..numBuses.
    void offer(Steinberg::int32 numBuses);
    Steinberg::int32 offered() const { return offered_; }

    // The bus array for ProcessData::outputs (resets every silence flag to 0 first).
    Steinberg::Vst::AudioBusBuffers* prepare();

    // Channel `channel` (0 left, 1 right) of bus `bus`: maxBlock samples. Unchecked.
    float* channel(Steinberg::int32 bus, Steinberg::int32 channel);
    const float* channel(Steinberg::int32 bus, Steinberg::int32 channel) const;
    const Steinberg::Vst::AudioBusBuffers& bus(Steinberg::int32 index) const
    {
        return buses_[static_cast<std::size_t>(index)];
    }

    // Sets every sample of every bus (offered or not) to `value`.
    void fill(float value);
    // Largest absolute sample of bus `bus` over the first `numSamples` samples of both channels.
    float peak(Steinberg::int32 bus, Steinberg::int32 numSamples) const;

private:
    Steinberg::int32 numBuses_;
    Steinberg::int32 maxBlock_;
    Steinberg::int32 offered_;
    std::vector<float> samples_;
    std::vector<float*> channelPointers_;
    std::vector<Steinberg::Vst::AudioBusBuffers> buses_;
};

}  // namespace bf::host
