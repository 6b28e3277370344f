#pragma once
// Everything one IAudioProcessor::process call needs, allocated up front: input and output
// event lists, input and output parameter changes, output buses and an optional process
// context. process(numSamples) fills a ProcessData and calls the plug-in without allocating.
//
// Thread: construct and configure on any thread; process() on one audio thread at a time
// (it may differ from the thread that created the instance). Fill the inputs and read the
// outputs from the thread that calls process(), or hand over between blocks with your own
// synchronisation. The processor must outlive this object (no reference is held).
#include "host/AudioOutputs.h"
#include "host/EventList.h"
#include "host/ParameterChanges.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <cstddef>

namespace bf::host {

struct ProcessConfig
{
    Steinberg::int32 maxBlock = 512;      // samples
    Steinberg::int32 numOutputBuses = 8;  // stereo buses
    Steinberg::int32 processMode = Steinberg::Vst::kRealtime;
    Steinberg::int32 eventCapacity = 1024;  // per list
    std::size_t eventDataBytes = 4096;      // data-event pool per list
    Steinberg::int32 maxParameterQueues = 64;
    Steinberg::int32 pointsPerQueue = 16;
};

class ProcessBlock
{
public:
    explicit ProcessBlock(Steinberg::Vst::IAudioProcessor* processor,
                          const ProcessConfig& config = {});
    ProcessBlock(const ProcessBlock&) = delete;
    ProcessBlock& operator=(const ProcessBlock&) = delete;

    // Which optional lists the ProcessData carries (null pointers when off).
    struct Offers
    {
        bool inputEvents = true;
        bool outputEvents = true;
        bool inputChanges = true;
        bool outputChanges = true;
    };
    Offers offers;

    EventList& inputEvents() { return inputEvents_; }
    EventList& outputEvents() { return outputEvents_; }
    ParameterChanges& inputChanges() { return inputChanges_; }
    ParameterChanges& outputChanges() { return outputChanges_; }
    AudioOutputs& outputs() { return outputs_; }
    const ProcessConfig& config() const { return config_; }

    // The process context passed with each block; none until set. While one is set and its
    // state has kPlaying, each block advances projectTimeSamples (and projectTimeMusic when
    // tempo and music time are valid); continuousTimeSamples always advances.
    void setContext(const Steinberg::Vst::ProcessContext& context);
    void clearContext() { hasContext_ = false; }
    Steinberg::Vst::ProcessContext* context() { return hasContext_ ? &context_ : nullptr; }

    // RT. Clears the output events and output changes, calls process with numSamples
    // (0..maxBlock, else kInvalidArgument without calling the plug-in), then clears the input
    // events and input changes: they belong to one block. Returns the plug-in's result.
    Steinberg::tresult process(Steinberg::int32 numSamples);

    // Number of process calls made.
    Steinberg::int64 blocks() const { return blocks_; }

private:
    Steinberg::Vst::IAudioProcessor* processor_;
    ProcessConfig config_;
    EventList inputEvents_;
    EventList outputEvents_;
    ParameterChanges inputChanges_;
    ParameterChanges outputChanges_;
    AudioOutputs outputs_;
    Steinberg::Vst::ProcessContext context_{};
    bool hasContext_ = false;
    Steinberg::int64 blocks_ = 0;
};

}  // namespace bf::host
