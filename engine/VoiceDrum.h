// CVoiceDrum: plays one stored sound one frame per output frame (no interpolation), scaled by
// velocity x sound gain, from a sample offset inside the block, and fades out when choked:
// either linearly over one fade time, or in two stages (fast down to a threshold, then slowly).
// All storage is part of the object; every operation is RT-safe.
#pragma once

#include "engine/Voice.h"

namespace bf {

class CVoiceDrum : public IVoice
{
public:
    // sampleRate in Hz (> 0), used to turn fade times into frames.
    explicit CVoiceDrum(float sampleRate = 44100.0f);

    bool isPlaying() const override { return playing_; }
    void stop() override;
    // Takes sound data, channels, length and gain = velocity x sound gain from the event; the
    // sound starts at the event's sample offset. A sound without channels, data or frames
    // leaves the voice silent.
    void noteOn(const NoteEvent& e) override;
    // Ignored unless the voice plays and is not already fading. The fade begins at the
    // request's sample offset (counted from the voice's own start when it starts in this
    // block); fade length = sample rate x fade time. A two-stage request switches to the
    // second fade time once the fade gain has fallen below its stage threshold.
    void release(const NoteEvent& request) override;
    void start() override;
    void render(float* const* outputs, int32_t frames, int32_t channelCount, float scale) override;

    bool isReleasing() const { return releasing_; }
    float fadeGain() const { return fadeGain_; }
    const NoteEvent& event() const { return event_; }

private:
    float sampleRate_;
    NoteEvent event_{};
    int32_t pendingStart_ = -1;  // frames to wait before the first frame sounds; -1 once started
    const float* const* data_ = nullptr;
    int32_t channelMap_[2] = {0, 0};  // sound channel read for output channel 0 and 1
    int32_t channels_ = 0;
    int32_t length_ = 0;
    int32_t position_ = 0;
    bool playing_ = false;
    bool releasing_ = false;
    float gain_ = 1.0f;
    int32_t framesUntilFade_ = 0;
    float fadeGain_ = 1.0f;
    float fadeStep_ = 0.0f;
    bool twoStage_ = false;
    float stageThreshold_ = 0.0f;
    float secondStep_ = 0.0f;
};

}  // namespace bf
