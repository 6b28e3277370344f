/*
 * Runs one plug-in process call per block from preallocated storage. The constructor sizes the
 * event lists, parameter change sets and output buses from the ProcessConfig. process() fills a
 * ProcessData pointing into them, calls the processor, then advances the optional context. Output
 * lists are cleared before the call and input lists after it, so inputs are queued between calls
 * and outputs are read after one.
 */
#include "host/ProcessBlock.h"

using namespace Steinberg;

namespace bf::host {

ProcessBlock::ProcessBlock(Vst::IAudioProcessor* processor, const ProcessConfig& config)
    : processor_(processor),
      config_(config),
      inputEvents_(config.eventCapacity, config.eventDataBytes),
      outputEvents_(config.eventCapacity, config.eventDataBytes),
      inputChanges_(config.maxParameterQueues, config.pointsPerQueue),
      outputChanges_(config.maxParameterQueues, config.pointsPerQueue),
      outputs_(config.numOutputBuses, config.maxBlock)
{}

void ProcessBlock::setContext(const Vst::ProcessContext& context)
{
    context_ = context;
    hasContext_ = true;
}

tresult ProcessBlock::process(int32 numSamples)
{
    if (processor_ == nullptr)
        return kNotInitialized;
    // Checked before the plug-in is called. With maxBlock 512, 513 is rejected; 0 is allowed.
    if (numSamples < 0 || numSamples > outputs_.maxBlock())
        return kInvalidArgument;

    outputEvents_.clear();
    outputChanges_.clear();

    Vst::ProcessData data;
    data.processMode = config_.processMode;
    // Declares 32-bit samples and offers no inputs whatever the config says.
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 0;
    data.inputs = nullptr;
    data.numOutputs = outputs_.offered();
    // Buses are prepared only when at least one is offered.
    data.outputs = data.numOutputs > 0 ? outputs_.prepare() : nullptr;
    data.inputParameterChanges = offers.inputChanges ? &inputChanges_ : nullptr;
    data.outputParameterChanges = offers.outputChanges ? &outputChanges_ : nullptr;
    data.inputEvents = offers.inputEvents ? &inputEvents_ : nullptr;
    data.outputEvents = offers.outputEvents ? &outputEvents_ : nullptr;
    data.processContext = hasContext_ ? &context_ : nullptr;

    const tresult result = processor_->process(data);
    // Counts every call that reached the plug-in, whatever its result.
    ++blocks_;

    // Inputs are cleared even when process failed, so a block's events and changes are never
    // delivered twice.
    inputEvents_.clear();
    inputChanges_.clear();

    if (hasContext_) {
        using PC = Vst::ProcessContext;
        // Example: 512 samples at 48000 Hz and tempo 120 add 512 to the sample times and
        // 512/48000*120/60 ≈ 0.0213 quarter notes. A zero sample rate skips the music-time step
        // rather than dividing by it.
        context_.continousTimeSamples += numSamples;
        if ((context_.state & PC::kPlaying) != 0) {
            context_.projectTimeSamples += numSamples;
            const bool musicValid = (context_.state & PC::kProjectTimeMusicValid) != 0 &&
                                    (context_.state & PC::kTempoValid) != 0;
            if (musicValid && context_.sampleRate > 0.0)
                context_.projectTimeMusic +=
                    numSamples / context_.sampleRate * context_.tempo / 60.0;
        }
    }
    return result;
}

}  // namespace bf::host
