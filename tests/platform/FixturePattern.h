#pragma once
// Shared by the fixture generator and the tests: the bytes of the generated fixture files.
#include <array>
#include <cstddef>
#include <cstdint>

namespace bf::test {

// Text, a zero byte, more text and a byte above 127.
inline constexpr std::array<uint8_t, 6> kMixedBytes = {'A', 'B', 0, 'C', 'D', 0xFF};

// Large enough for several pages and not a multiple of any alignment.
inline constexpr size_t kPatternSize = 100003;

inline uint8_t patternByte(size_t i)
{
    return static_cast<uint8_t>((i * 131 + 7) & 0xFF);
}

}  // namespace bf::test
