#pragma once
// Linear-interpolation sample-rate conversion of the kit's sounds, done once per load.
//
// Thread: MT (allocates).
#include <cstdint>
#include <memory>

namespace bf {

// Upsampling by more than this factor is refused (the sound stays at its own rate): it
// keeps a crafted rate from turning a small sound into an unbounded allocation.
inline constexpr float kMaxUpsamplingFactor = 16.0f;

// The length a sound of `frames` frames at `fromRate` Hz has at `toRate` Hz: the integer part
// of frames / ratio + 1 with ratio = fromRate / toRate in single precision. -1 when the
// conversion is refused (rates below 1, no frames, more than kMaxUpsamplingFactor up, or
// a result beyond the int32 range).
int32_t convertedLength(int32_t frames, int32_t fromRate, int32_t toRate) noexcept;

// Resamples `frames` values of `in` to `length` (from convertedLength) values. With a ratio
// of exactly 1 the sound is shifted by 0.2 frames: out[i] = 0.8 in[i] + 0.2 in[i+1] and the
// last value is 0. Values at or beyond `frames` count as 0. Null when out of memory.
std::unique_ptr<float[]> convertChannel(const float* in, int32_t frames, int32_t fromRate,
                                        int32_t toRate, int32_t length) noexcept;

}  // namespace bf
