// InstrumentPlayer: one kit piece's 20 preallocated voices, its channel strip and the blend
// between a sound's first and second version. A new hit takes the first free voice, or steals
// the one started earliest. Everything is allocated at construction (message thread, kit
// load); start, choke, render and applySetting are RT-safe.
#pragma once

#include "engine/ChannelStrip.h"
#include "engine/VoiceDrum.h"

#include <cstdint>

namespace bf {

class InstrumentPlayer
{
public:
    static constexpr int32_t kVoiceCount = 20;
    // Blocks are rendered in pieces of at most this many frames, so that no block length can
    // outgrow the scratch buffers.
    static constexpr int32_t kChunkFrames = 512;
    // Default choke fade when the piece defines none (seconds).
    static constexpr float kDefaultFadeTime = 0.05f;
    // Hand chokes (cymbal grabbed): a fast first stage down to the threshold, then a long tail.
    static constexpr float kHandFadeTime = 0.2f;
    static constexpr float kHandStageThreshold = 0.039355f;
    static constexpr float kHandSecondFadeTime = 21.0f;

    // sampleRate in Hz; chokeFadeTime in seconds, a negative value meaning "none defined".
    InstrumentPlayer(float sampleRate, float chokeFadeTime);

    InstrumentPlayer(const InstrumentPlayer&) = delete;
    InstrumentPlayer& operator=(const InstrumentPlayer&) = delete;

    // RT. Starts the event's sound on a free voice, or on the oldest one (cut off at once).
    void start(const NoteEvent& e);
    // RT. Fades every sounding voice from `sampleOffset` on: hand = false uses the piece's choke
    // fade time; hand = true the two-stage hand choke.
    void choke(int32_t sampleOffset, bool hand);
    // RT. Renders all busy voices and adds them through the channel strip into `outputs`
    // (channelCount buffers, any of them may be null).
    void render(float* const* outputs, int32_t frames, int32_t channelCount);
    // RT. Mixer setting `type` (SettingType) with its converted value.
    void applySetting(int32_t type, float value);

    const ChannelStrip& strip() const { return strip_; }
    float chokeFadeTime() const { return chokeFadeTime_; }
    float blend() const { return blend_; }
    bool blendOn() const { return blendOn_; }
    // Voices currently in use.
    int32_t busyVoices() const;
    const CVoiceDrum& voice(int32_t index) const { return voices_[index]; }

private:
    // Weight of a voice of the given layer kind in the mix, or 0 when it is not heard.
    float layerScale(const NoteEvent& e) const;

    CVoiceDrum voices_[kVoiceCount];
    bool free_[kVoiceCount];
    int32_t age_[kVoiceCount] = {};
    ChannelStrip strip_;
    float scratch_[2][kChunkFrames] = {};
    float chokeFadeTime_;
    float blend_ = 0.0f;
    float oneMinusBlend_ = 1.0f;
    bool blendOn_ = false;
};

}  // namespace bf
