#include "content/RateConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace bf {
namespace {

float ratioOf(int32_t fromRate, int32_t toRate)
{
    return static_cast<float>(fromRate) / static_cast<float>(toRate);
}

}  // namespace

int32_t convertedLength(int32_t frames, int32_t fromRate, int32_t toRate) noexcept
{
    if (frames < 1 || fromRate < 1 || toRate < 1)
        return -1;
    const float ratio = ratioOf(fromRate, toRate);
    if (ratio * kMaxUpsamplingFactor < 1.0f)
        return -1;
    const double length = std::floor(static_cast<double>(frames) / ratio + 1.0);
    if (length > 2147483647.0)
        return -1;
    return static_cast<int32_t>(length);
}

// Positions are computed in double: in single precision the fraction of i * ratio would lose
// its resolution within the first seconds of a long sound.
RateConverter::RateConverter(int32_t frames, int32_t fromRate, int32_t toRate,
                             int32_t length) noexcept
    : frames_(std::max(frames, 0)),
      length_(std::max(length, 0)),
      ratio_(fromRate >= 1 && toRate >= 1 ? static_cast<double>(ratioOf(fromRate, toRate)) : 1.0),
      unity_(ratio_ == 1.0),
      edge_(firstEdgeFrame())
{
    int exponent = 0;
    const double fraction = std::frexp(ratio_, &exponent);  // ratio = fraction * 2^exponent
    const int32_t shift = 24 - exponent;
    // Within a run of 64 frames the integer positions stay below 2^31 while the remainder
    // below 2^shift takes at most 27 bits.
    if (!unity_ && shift >= 0 && shift <= 27) {
        mantissa_ = static_cast<int32_t>(std::ldexp(fraction, 24));
        shift_ = shift;
    }
}

int64_t RateConverter::firstEdgeFrame() const noexcept
{
    // Smallest i with k(i) + 1 >= frames, found from an estimate; k rises with i.
    const int64_t last = frames_ - 1;
    if (last <= 0)
        return 0;
    const auto k = [this](int64_t i) { return static_cast<int64_t>(position(i)); };
    auto i = static_cast<int64_t>(unity_ ? static_cast<double>(last)
                                         : std::ceil(static_cast<double>(last) / ratio_));
    i = std::clamp<int64_t>(i, 0, length_);
    while (i > 0 && k(i - 1) >= last)
        --i;
    while (i < length_ && k(i) < last)
        ++i;
    return i;
}

void RateConverter::inputRange(int64_t begin, int64_t end, int64_t& first,
                               int64_t& last) const noexcept
{
    first = 0;
    last = -1;
    if (begin >= end || frames_ == 0)
        return;
    first = static_cast<int64_t>(position(begin));
    last = std::min(static_cast<int64_t>(position(end - 1)) + 1, frames_ - 1);
    if (first > last)
        last = first - 1;
}

template <typename T>
void RateConverter::interpolate(const T* window, int64_t windowStart, float scale, int64_t begin,
                                int64_t end, float* out) const noexcept
{
    // Frames before the edge read two recorded values each. They go in short runs of four
    // steps: positions and fractions; the recorded values the run reads, each multiplied by
    // the scale once; the two values each frame reads; and the blend. All but the third step
    // have no branches and no indexed loads, so the compiler vectorises them; the
    // multiplications and the sum keep their order, so every value is bit for bit what the
    // one-line formula gives. Recorded positions fit in 32 bits (frames are int32), which
    // keeps the conversions within what the vector units do.
    constexpr int64_t kRun = 256;
    // Recorded values a run may read: kRun + 1 at a ratio up to 1 (all conversions go
    // upwards); a run that reads more (a ratio above 1) takes them straight from the window.
    constexpr int32_t kSpan = kRun + 8;
    const int64_t safeEnd = std::min(end, std::max(begin, edge_));
    const auto start = static_cast<int32_t>(windowStart);
    const double step = unity_ ? 1.0 : ratio_;
    const double shift = unity_ ? 0.2 : 0.0;
    const auto mantissa = static_cast<uint64_t>(mantissa_);
    const bool integral = shift_ >= 0 && safeEnd > begin &&
                          static_cast<uint64_t>(safeEnd) * mantissa < (uint64_t{1} << 53);
    const float unit = integral ? std::ldexp(1.0f, -shift_) : 0.0f;
    int32_t k[kRun];
    float f[kRun];
    float pairs[2 * kRun];
    float scaled[kSpan];
    int64_t i = begin;
    while (i < safeEnd) {
        const auto n = static_cast<int32_t>(std::min(kRun, safeEnd - i));
        if (integral) {
            // x = i * mantissa / 2^shift exactly: k is its integer part and f its fraction,
            // the same numbers the double arithmetic below gives, as long as i * mantissa
            // stays below 2^53 (then that product in double is exact too). The fraction's
            // integer has at most 27 bits; converting it to float rounds it as converting
            // x - k would, and the power of two then scales it exactly.
            const uint32_t mask = (uint32_t{1} << shift_) - 1;
            for (int32_t j0 = 0; j0 < n; j0 += 64) {
                const uint64_t whole = static_cast<uint64_t>(i + j0) * mantissa;
                const auto base = static_cast<int32_t>(whole >> shift_);
                const auto rest = static_cast<int32_t>(whole & mask);
                const int32_t m = std::min<int32_t>(64, n - j0);
                for (int32_t j = 0; j < m; ++j) {
                    const int32_t t = rest + j * mantissa_;
                    k[j0 + j] = base + (t >> shift_);
                    f[j0 + j] = static_cast<float>(t & static_cast<int32_t>(mask)) * unit;
                }
            }
        } else {
            const auto origin = static_cast<double>(i);
            for (int32_t j = 0; j < n; ++j) {
                // i * ratio, or i + 0.2 at a ratio of 1 (i * 1.0 + 0.2 is the same number);
                // the sum of two whole numbers below 2^53 is exact.
                const double x = (origin + static_cast<double>(j)) * step + shift;
                k[j] = static_cast<int32_t>(x);
                f[j] = static_cast<float>(x - static_cast<double>(k[j]));
            }
        }
        const int32_t low = k[0];
        const int32_t span = k[n - 1] + 2 - low;
        if (span <= kSpan) {
            const T* from = window + (low - start);
            for (int32_t j = 0; j < span; ++j)
                scaled[j] = static_cast<float>(from[j]) * scale;
            // Both values of a frame with one 8-byte copy, side by side in `pairs`.
            for (int32_t j = 0; j < n; ++j)
                std::memcpy(&pairs[2 * j], &scaled[k[j] - low], 2 * sizeof(float));
        } else {
            for (int32_t j = 0; j < n; ++j) {
                pairs[2 * j] = static_cast<float>(window[k[j] - start]) * scale;
                pairs[2 * j + 1] = static_cast<float>(window[k[j] + 1 - start]) * scale;
            }
        }
        float* to = out + (i - begin);
        for (int32_t j = 0; j < n; ++j)
            to[j] = (1.0f - f[j]) * pairs[2 * j] + f[j] * pairs[2 * j + 1];
        i += n;
    }
    // The last frames reach past the recording, where the values are 0.
    const auto value = [&](int64_t at) {
        return at < frames_ ? static_cast<float>(window[at - windowStart]) * scale : 0.0f;
    };
    for (; i < end; ++i) {
        const double x = position(i);
        const auto at = static_cast<int64_t>(x);
        const auto frac = static_cast<float>(x - static_cast<double>(at));
        out[i - begin] = (1.0f - frac) * value(at) + frac * value(at + 1);
    }
    if (unity_ && end == length_ && end > begin)
        out[end - 1 - begin] = 0.0f;
}

void RateConverter::run(const int16_t* window, int64_t windowStart, float scale, int64_t begin,
                        int64_t end, float* out) const noexcept
{
    interpolate(window, windowStart, scale, begin, end, out);
}

void RateConverter::run(const float* window, int64_t windowStart, int64_t begin, int64_t end,
                        float* out) const noexcept
{
    interpolate(window, windowStart, 1.0f, begin, end, out);
}

std::unique_ptr<float[]> convertChannel(const float* in, int32_t frames, int32_t fromRate,
                                        int32_t toRate, int32_t length) noexcept
{
    if (length < 1)
        return nullptr;
    std::unique_ptr<float[]> out(new (std::nothrow) float[static_cast<size_t>(length)]);
    if (out)
        RateConverter(frames, fromRate, toRate, length).run(in, 0, 0, length, out.get());
    return out;
}

void decodePcm16(const int16_t* window, int64_t count, float* out) noexcept
{
    for (int64_t i = 0; i < count; ++i)
        out[i] = static_cast<float>(window[i]) * kPcm16Scale;
}

}  // namespace bf
