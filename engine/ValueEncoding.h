// Encodings of normalised parameter values (0..1) shared by every part of the instrument.
// All functions are pure and may be called from any thread, including RT.
#pragma once

#include <cmath>
#include <cstdint>

namespace bf {

// Truncates toward zero like a C cast, but maps NaN to 0 and saturates at the int32 range, so
// values from a host or an editor message can never make the conversion undefined.
constexpr int32_t truncToInt(double value)
{
    if (!(value == value))  // NaN
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A switch is on above one half.
constexpr bool switchOn(float value)
{
    return value > 0.5f;
}

// A note n (0..127) is stored as (n + 1) / 128; the value 0 stands for "no note".
constexpr float noteToValue(int32_t note)
{
    return static_cast<float>(note + 1) / 128.0f;
}

// Inverse of noteToValue with truncation: -1 means no note.
constexpr int32_t valueToNote(float value)
{
    return truncToInt(static_cast<double>(value) * 128.0) - 1;
}

// Controller-style integer (0..127): floor(value * 128), where 1.0 (128) reads as 127.
inline int32_t valueToController(float value)
{
    const int32_t n = truncToInt(std::floor(static_cast<double>(value) * 128.0));
    return n < 0 ? 0 : (n > 127 ? 127 : n);
}

}  // namespace bf
