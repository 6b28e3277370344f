// CVoiceDrum: plays one stored sound one frame per output frame (no interpolation), scaled by
// velocity x sound gain, from a sample offset inside the block, and fades out when choked:
// either linearly over one fade time, or in two stages (fast down to a threshold, then slowly).
// A voice whose place is taken by a new note can also be ended with a short fade of its own
// from the new note's offset (fadeOut), on top of any choke fade.
//
// Fade gains are worked out from the number of frames faded so far, not summed frame by frame,
// so the frame at which a voice falls silent is known in advance (framesLeft) and does not
// depend on how the time is cut into blocks. All storage is part of the object (it may be
// copied freely); every operation is RT-safe.
#pragma once

#include "engine/Voice.h"

namespace bf {

class CVoiceDrum : public IVoice
{
public:
    // Longest fade in frames (about six minutes at 44.1 kHz); longer fade times are shortened.
    static constexpr int32_t kMaxFadeFrames = 1 << 24;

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

    // Ends the voice with a linear fade of fadeFrames frames (at least 1) that begins at
    // sampleOffset of the coming block (counted like a release); the fade's first frame is still
    // at full level. It multiplies any choke fade in progress. Ignored when the voice is silent
    // or already fading out this way.
    void fadeOut(int32_t sampleOffset, int32_t fadeFrames);
    // Frames from the start of the coming block up to and including the voice's last audible
    // frame (a pending start counts); 0 when the voice is silent. Blocks of any length give
    // the same answer.
    int64_t framesLeft() const;

    bool isReleasing() const { return releasing_; }
    // Gain of the choke fade at the next frame (1 before the fade begins).
    float fadeGain() const { return releasing_ ? fadeGainAt(fadeIndex_) : 1.0f; }
    const NoteEvent& event() const { return event_; }

private:
    // Choke fade gain after k frames of fading (> 0 for k < fadeEnd_).
    float fadeGainAt(int32_t k) const;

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
    // Choke fade: frames until it begins, frames faded so far, first frame at gain 0.
    int32_t framesUntilFade_ = 0;
    int32_t fadeIndex_ = 0;
    int32_t fadeEnd_ = 0;
    int32_t fadeFrames_ = 1;  // length of the first (or only) stage at full slope
    float fadeStep_ = 1.0f;   // 1 / fadeFrames_
    bool twoStage_ = false;
    int32_t stageIndex_ = 0;  // first frame of the second stage
    float stageGain_ = 0.0f;  // gain at stageIndex_
    float secondStep_ = 0.0f;
    // Fade-out of a voice that gives way to a new note.
    bool fadingOut_ = false;
    int32_t framesUntilFadeOut_ = 0;
    int32_t fadeOutIndex_ = 0;
    int32_t fadeOutFrames_ = 1;
};

}  // namespace bf
