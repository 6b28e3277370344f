// InstrumentPlayer: one kit piece's 20 preallocated voices, its channel strip and the blend
// between a sound's first and second version. A new hit takes the first voice that is silent
// at the hit's own frame, or steals the one started earliest. A voice that still has frames to
// play before the hit moves to one of the outgoing slots, where it plays on up to the hit's
// frame and then fades out within a couple of milliseconds; so what sounds never depends on
// where the host's blocks begin and end. Everything is allocated at construction (message
// thread, kit load); start, choke, render and applySetting are RT-safe.
#pragma once

#include "engine/ChannelStrip.h"
#include "engine/VoiceDrum.h"

#include <cstdint>

namespace bf {

class InstrumentPlayer
{
public:
    static constexpr int32_t kVoiceCount = 20;
    // Voices that have given way to a new hit and still have frames to play; more hand-overs
    // than this within one block of one piece drop the rest of the oldest sound at once.
    static constexpr int32_t kOutgoingSlots = 64;
    // Blocks are rendered in pieces of at most this many frames, so that no block length can
    // outgrow the scratch buffers.
    static constexpr int32_t kChunkFrames = 512;
    // Default choke fade when the piece defines none (seconds).
    static constexpr float kDefaultFadeTime = 0.05f;
    // Fade of a stolen voice, from the new hit's frame on (seconds).
    static constexpr float kStealFadeTime = 0.0015f;
    // Hand chokes (cymbal grabbed): a fast first stage down to the threshold, then a long tail.
    static constexpr float kHandFadeTime = 0.2f;
    static constexpr float kHandStageThreshold = 0.039355f;
    static constexpr float kHandSecondFadeTime = 21.0f;

    // sampleRate in Hz; chokeFadeTime in seconds, a negative value meaning "none defined".
    InstrumentPlayer(float sampleRate, float chokeFadeTime);

    InstrumentPlayer(const InstrumentPlayer&) = delete;
    InstrumentPlayer& operator=(const InstrumentPlayer&) = delete;

    // RT. Starts the event's sound at its sample offset on the first voice that is silent by
    // then, or else on the one started earliest (the first started among equals), which sounds
    // on up to that offset and then fades out over kStealFadeTime.
    void start(const NoteEvent& e);
    // RT. Fades every sounding voice (outgoing ones included) from `sampleOffset` on: hand =
    // false uses the piece's choke fade time; hand = true the two-stage hand choke.
    void choke(int32_t sampleOffset, bool hand);
    // RT. Ends every sounding voice (outgoing ones included) with a linear fade of
    // `fadeFrames` frames from the start of the coming block: the kit is being replaced.
    void fadeOutAll(int32_t fadeFrames);
    // RT. True while any voice, outgoing ones included, still has a frame to play.
    bool sounding() const;
    // RT. Renders all busy voices and adds them through the channel strip into `outputs`
    // (channelCount buffers, any of them may be null).
    void render(float* const* outputs, int32_t frames, int32_t channelCount);
    // RT. Mixer setting `type` (SettingType) with its converted value.
    void applySetting(int32_t type, float value);

    const ChannelStrip& strip() const { return strip_; }
    float chokeFadeTime() const { return chokeFadeTime_; }
    float blend() const { return blend_; }
    bool blendOn() const { return blendOn_; }
    // Voices currently in use (outgoing ones not counted).
    int32_t busyVoices() const;
    const CVoiceDrum& voice(int32_t index) const { return voices_[index]; }

private:
    // Weight of a voice of the given layer kind in the mix, or 0 when it is not heard.
    float layerScale(const NoteEvent& e) const;
    // Moves what `voice` still has to play into a free outgoing slot, ending at `offset` with
    // the steal fade. With every slot taken the voice's remainder is dropped.
    void handOver(const CVoiceDrum& voice, int32_t offset);
    // Renders the busy ones of `count` voices into the scratch buffers and frees those that
    // ended; true when any was busy.
    bool renderSet(CVoiceDrum* voices, bool* free, int32_t count, int32_t frames, int32_t channels);

    CVoiceDrum voices_[kVoiceCount];
    bool free_[kVoiceCount];
    // Frame of the player's clock at which each voice's note begins, and the order of the
    // starts (for hits on the same frame).
    int64_t started_[kVoiceCount] = {};
    uint64_t order_[kVoiceCount] = {};
    uint64_t startCount_ = 0;
    // Outgoing voices: given way to a new hit, playing to its offset and fading out.
    CVoiceDrum outgoing_[kOutgoingSlots];
    bool outgoingFree_[kOutgoingSlots];
    int64_t clock_ = 0;  // frames rendered since construction
    int32_t stealFadeFrames_ = 1;
    ChannelStrip strip_;
    float scratch_[2][kChunkFrames] = {};
    float chokeFadeTime_;
    float blend_ = 0.0f;
    float oneMinusBlend_ = 1.0f;
    bool blendOn_ = false;
};

}  // namespace bf
