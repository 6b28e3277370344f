#pragma once
// Little-endian 32-bit fields of the byte layouts the plug-in stores and sends (state chunk,
// value lists, pitch-name records). Any thread.
#include <cstdint>
#include <cstring>

namespace bf {

inline void putLE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline uint32_t getLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void putLEFloat(uint8_t* p, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    putLE32(p, bits);
}

inline float getLEFloat(const uint8_t* p)
{
    const uint32_t bits = getLE32(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

}  // namespace bf
