#pragma once
// 8-bit RGBA colours (straight, not premultiplied alpha). Thread: any (plain values).
#include <cstdint>

namespace bf {

struct CColor
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;

    constexpr CColor() = default;
    constexpr CColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
        : red(r), green(g), blue(b), alpha(a)
    {}
    constexpr bool operator==(const CColor& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    constexpr bool operator!=(const CColor& o) const { return !(*this == o); }
};

constexpr CColor MakeCColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return CColor(r, g, b, a);
}

// The colour of a 32-bit pixel 0xAARRGGBB with premultiplied alpha (the layout Cairo and GDI+
// both keep in memory), its colour values rounded to nearest.
constexpr CColor colorFromPremultiplied(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    uint32_t r = (argb >> 16) & 0xff;
    uint32_t g = (argb >> 8) & 0xff;
    uint32_t b = argb & 0xff;
    if (a == 0)
        return CColor(0, 0, 0, 0);
    if (a < 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
    }
    return CColor(static_cast<uint8_t>(r > 255 ? 255 : r), static_cast<uint8_t>(g > 255 ? 255 : g),
                  static_cast<uint8_t>(b > 255 ? 255 : b), static_cast<uint8_t>(a));
}

inline constexpr CColor kTransparentCColor{255, 255, 255, 0};
inline constexpr CColor kBlackCColor{0, 0, 0, 255};
inline constexpr CColor kWhiteCColor{255, 255, 255, 255};
inline constexpr CColor kGreyCColor{127, 127, 127, 255};
inline constexpr CColor kRedCColor{255, 0, 0, 255};
inline constexpr CColor kGreenCColor{0, 255, 0, 255};
inline constexpr CColor kBlueCColor{0, 0, 255, 255};
inline constexpr CColor kYellowCColor{255, 255, 0, 255};

}  // namespace bf
