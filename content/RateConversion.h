#pragma once
// Linear-interpolation sample-rate conversion of the kit's sounds, done once per load: either
// from decoded float values or straight from the content file's 16-bit values, with the same
// results.
//
// Thread: any (the kernels only write the output they are given); convertChannel allocates.
#include <cstdint>
#include <memory>

namespace bf {

// Upsampling by more than this factor is refused (the sound stays at its own rate): it
// keeps a crafted rate from turning a small sound into an unbounded allocation.
inline constexpr float kMaxUpsamplingFactor = 16.0f;

// A stored 16-bit value v stands for v / 32768.
inline constexpr float kPcm16Scale = 1.0f / 32768.0f;

// The length a sound of `frames` frames at `fromRate` Hz has at `toRate` Hz: the integer part
// of frames / ratio + 1 with ratio = fromRate / toRate in single precision. -1 when the
// conversion is refused (rates below 1, no frames, more than kMaxUpsamplingFactor up, or
// a result beyond the int32 range).
int32_t convertedLength(int32_t frames, int32_t fromRate, int32_t toRate) noexcept;

// Where output frame i reads: out[i] = (1 - f) in[k] + f in[k + 1] at x = i * ratio (ratio =
// fromRate / toRate in single precision, positions in double), k the integer part of x and f
// its fraction; values at or beyond the recording's end count as 0. With a ratio of exactly 1
// the sound is shifted by 0.2 frames instead (x = i + 0.2) and its last frame is 0.
class RateConverter
{
public:
    // `frames` recorded values per channel; `length` output frames (from convertedLength).
    RateConverter(int32_t frames, int32_t fromRate, int32_t toRate, int32_t length) noexcept;

    int64_t length() const noexcept { return length_; }
    // The recorded values that output frames [begin, end) read: [first, last], both within
    // the recording; first > last when they read none.
    void inputRange(int64_t begin, int64_t end, int64_t& first, int64_t& last) const noexcept;

    // Output frames [begin, end) into out[0 .. end - begin). `window` holds the recorded
    // values [windowStart, ...) that inputRange names for these frames, each multiplied by
    // `scale` as it is read (kPcm16Scale for 16-bit values, 1 for floats).
    void run(const int16_t* window, int64_t windowStart, float scale, int64_t begin, int64_t end,
             float* out) const noexcept;
    void run(const float* window, int64_t windowStart, int64_t begin, int64_t end,
             float* out) const noexcept;

private:
    double position(int64_t i) const noexcept
    {
        return unity_ ? static_cast<double>(i) + 0.2 : static_cast<double>(i) * ratio_;
    }
    // The first output frame whose right neighbour lies at or beyond the recording's end.
    int64_t firstEdgeFrame() const noexcept;
    template <typename T>
    void interpolate(const T* window, int64_t windowStart, float scale, int64_t begin, int64_t end,
                     float* out) const noexcept;

    int64_t frames_;
    int64_t length_;
    double ratio_;
    bool unity_;
    int64_t edge_;
    // ratio_ = mantissa_ / 2^shift_ exactly (a float ratio has 24 significant bits), so that
    // positions can be worked out in integers; shift_ < 0 when they cannot.
    int32_t mantissa_ = 0;
    int32_t shift_ = -1;
};

// Resamples `frames` values of `in` to `length` (from convertedLength) values. Null when out
// of memory.
std::unique_ptr<float[]> convertChannel(const float* in, int32_t frames, int32_t fromRate,
                                        int32_t toRate, int32_t length) noexcept;

// out[i] = window[i] * kPcm16Scale for `count` 16-bit values.
void decodePcm16(const int16_t* window, int64_t count, float* out) noexcept;

}  // namespace bf
