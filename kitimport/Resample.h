#pragma once
// High-quality sample-rate conversion (libsoxr), optionally transposing the pitch.
//
// Thread: any.
#include "kitimport/Audio.h"

#include <string>

namespace bf::kitimport {

// Converts `audio` in place to `outRate` Hz. `semitones` transposes at the same time (the
// sound is played faster or slower, as a tape would: +12 halves its length). A buffer
// already at `outRate` with no transposition is left untouched. False with a message when
// the resampler fails.
bool resample(AudioBuffer& audio, int outRate, double semitones, std::string& error);

}  // namespace bf::kitimport
