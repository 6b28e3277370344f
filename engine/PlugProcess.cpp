#include "engine/Plug.h"

#include <cstdint>
#include <cstring>

namespace bf {
namespace {

constexpr float kDefaultTempo = 120.0f;
constexpr double kMinHostTempo = 30.0;
constexpr double kMaxHostTempo = 360.0;

}  // namespace

void CPlug::process(float** inputs, float** outputs, int32_t frames)
{
    processReplacing(inputs, outputs, frames);
}

void CPlug::processReplacing(float** /*inputs*/, float** outputs, int32_t frames)
{
    if (frames < 0)
        frames = 0;
    adoptReadyKit();
    if (outputs != nullptr) {
        for (int32_t channel = 0; channel < outputChannelCount_; ++channel) {
            if (outputs[channel] != nullptr)
                std::memset(outputs[channel], 0, sizeof(float) * static_cast<size_t>(frames));
        }
    }

    // The player follows the host tempo only when it is valid and plausible; anything else
    // (no transport, a tempo ramp glitch, a host reporting 0) plays at 120.
    float tempo = kDefaultTempo;
    if (timeInfoFilled_ && (timeInfo_.flags & kTimeTempoValid) != 0 &&
        timeInfo_.tempo >= kMinHostTempo && timeInfo_.tempo <= kMaxHostTempo) {
        tempo = static_cast<float>(timeInfo_.tempo);
    }
    if (tempo != playerTempo_) {
        playerTempo_ = tempo;
        player_.setTempo(tempo);
    }

    runPlayerAndSynth(outputs, frames);

    pedal_.advance(frames);
    ++blockCount_;
    if (captureArmed_)
        captureFrames_ += frames;
}

void CPlug::runPlayerAndSynth(float** outputs, int32_t frames)
{
    // The player's notes come back through noteOn, so they sound in this block.
    player_.process(frames);
    synth_.render(outputs, frames, outputChannelCount_);
    if (fadingKit_ != nullptr)
        fadingKit_->synth.render(outputs, frames, outputChannelCount_);
}

void CPlug::setMaxBlockSize(int32_t frames)
{
    maxBlockSize_ = frames;
}

void CPlug::setOutputChannelCount(int32_t count)
{
    outputChannelCount_ = count < 1 ? 1 : (count > kMaxOutputChannels ? kMaxOutputChannels : count);
}

}  // namespace bf
