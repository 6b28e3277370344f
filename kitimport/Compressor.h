#pragma once
// A feed-forward compressor, used to make the second ("compressed") version of a sound that
// the blend knob mixes in: a stereo-linked peak envelope follower with separate attack and
// release, a soft-knee gain computer and make-up gain.
//
// Thread: any.
#include "kitimport/Audio.h"

namespace bf::kitimport {

struct CompressorSettings
{
    double thresholdDb = -20.0;  // level (dB re full scale of the buffer's values) where it acts
    double ratio = 4.0;          // input dB above the threshold per output dB, >= 1
    double attackMs = 1.0;       // envelope rise time constant, ms
    double releaseMs = 120.0;    // envelope fall time constant, ms
    double makeupDb = 0.0;       // gain applied after the gain reduction, dB
    double kneeDb = 6.0;         // width of the soft knee around the threshold, dB (0 = hard)
};

// Gain reduction in dB (<= 0) that the gain computer gives an envelope level in dB.
double compressorGainDb(double levelDb, const CompressorSettings& settings);

// Compresses `audio` in place; both channels get the same gain.
void compress(AudioBuffer& audio, const CompressorSettings& settings);

}  // namespace bf::kitimport
