#include "content/RateConversion.h"

#include <cmath>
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

std::unique_ptr<float[]> convertChannel(const float* in, int32_t frames, int32_t fromRate,
                                        int32_t toRate, int32_t length) noexcept
{
    std::unique_ptr<float[]> out(new (std::nothrow) float[static_cast<size_t>(length)]);
    if (!out)
        return out;
    const auto value = [in, frames](int64_t k) { return k < frames ? in[k] : 0.0f; };
    // Positions are computed in double: in single precision the fraction of i * ratio would
    // lose its resolution within the first seconds of a long sound.
    const auto interpolate = [&value](double x) {
        const auto k = static_cast<int64_t>(x);
        const auto f = static_cast<float>(x - static_cast<double>(k));
        return (1.0f - f) * value(k) + f * value(k + 1);
    };
    const float ratio = ratioOf(fromRate, toRate);
    if (ratio == 1.0f) {
        for (int32_t i = 0; i + 1 < length; ++i)
            out[i] = interpolate(i + 0.2);
        out[length - 1] = 0.0f;
    } else {
        for (int32_t i = 0; i < length; ++i)
            out[i] = interpolate(static_cast<double>(i) * ratio);
    }
    return out;
}

}  // namespace bf
