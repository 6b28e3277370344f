// The record in which a note travels from any source (host, groove player, editor audition,
// hi-hat pedal) through the core to the synth and to MIDI out. A plain value type: copy it
// freely on any thread.
#pragma once

#include <cstdint>

namespace bf {

struct NoteEvent
{
    int32_t eventKind = 1;  // 1 for every note the core creates
    int32_t reserved = 0;
    int32_t sampleOffset = 0;  // frames into the current block
    int32_t noteId = -1;
    const float* const* soundData = nullptr;  // one pointer per sound channel; set by the synth
    int32_t soundChannels = 0;                // set by the synth
    int32_t soundLength = 0;                  // frames; set by the synth
    int32_t layerKind = 0;                    // 0 plain, 1 first version, 2 second version
    float mixFirst = 0.5f;                    // blend weights; set by the synth
    float mixSecond = 0.5f;
    float reservedFloat = 0.0f;
    float level = 1.0f;
    float velocity = 0.0f;        // 0..1
    float soundGain = 1.0f;       // the sound's own gain; set by the synth
    int32_t velocityMidi = 0;     // 0..127
    int32_t channel = 0;          // MIDI channel 0..15; 0 for the core's own notes
    int32_t note = 0;             // MIDI note 0..127
    float fadeTime = 0.0f;        // choke requests: fade time in seconds
    int32_t twoStage = 0;         // choke requests: non-zero for a two-stage fade
    float stageThreshold = 0.0f;  // gain at which the second stage begins
    float secondFadeTime = 0.0f;  // seconds
};

}  // namespace bf
