#pragma once
// Reduction of float samples to signed 16-bit values with triangular (TPDF) dither of +-1 LSB
// from a seeded generator, so that the same input and seed always give the same bytes.
//
// Thread: any.
#include "kitimport/Audio.h"

#include <cstdint>
#include <vector>

namespace bf::kitimport {

// Returns the channel-planar 16-bit values of `audio` scaled by `scale` (a value of 1.0 maps
// to 32768 before clipping to -32768..32767): all frames of channel 1, then of channel 2.
std::vector<int16_t> ditherTo16(const AudioBuffer& audio, double scale, uint64_t seed);

}  // namespace bf::kitimport
