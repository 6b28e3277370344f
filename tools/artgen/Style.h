#pragma once
// Shared value types and the palette of the generated interface.
// Thread: any (plain values).
#include <cstdint>

namespace bf::artgen {

constexpr double kPi = 3.14159265358979323846;

// A colour with straight (non-premultiplied) components in 0..1.
struct Rgba
{
    double r = 0, g = 0, b = 0, a = 1;

    Rgba withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Mixes towards `other` by t (0: this colour, 1: other); alpha is mixed too.
    Rgba mix(const Rgba& other, double t) const
    {
        return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t,
                a + (other.a - a) * t};
    }
    Rgba lighter(double t) const { return mix({1, 1, 1, a}, t); }
    Rgba darker(double t) const { return mix({0, 0, 0, a}, t); }
};

// 0xRRGGBB with alpha 0..1.
constexpr Rgba hex(uint32_t rgb, double alpha = 1.0)
{
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// A rectangle in pixels: left, top, width, height.
struct Rect
{
    double x = 0, y = 0, w = 0, h = 0;

    double right() const { return x + w; }
    double bottom() const { return y + h; }
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
    Rect inset(double d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
    Rect inset(double dx, double dy) const { return {x + dx, y + dy, w - 2 * dx, h - 2 * dy}; }
    Rect moved(double dx, double dy) const { return {x + dx, y + dy, w, h}; }
};

// One palette for every picture: charcoal backgrounds, one warm accent, grey text.
namespace palette {
constexpr Rgba kBackground = hex(0x1b1d21);
constexpr Rgba kBackgroundDeep = hex(0x141518);
constexpr Rgba kPanel = hex(0x26292e);
constexpr Rgba kPanelRaised = hex(0x2e3238);
constexpr Rgba kField = hex(0x121316);
constexpr Rgba kHairline = hex(0x3a3f47);
constexpr Rgba kHairlineLight = hex(0x4a505a);
constexpr Rgba kAccent = hex(0xf0a020);
constexpr Rgba kAccentBright = hex(0xffc85a);
constexpr Rgba kAccentDeep = hex(0x9a5f0c);
constexpr Rgba kText = hex(0xe9eaec);
constexpr Rgba kTextDim = hex(0x9aa0a8);
constexpr Rgba kTextFaint = hex(0x646a73);
constexpr Rgba kWarning = hex(0xe0533d);
constexpr Rgba kWarningSoft = hex(0xf08a3c);
constexpr Rgba kLink = hex(0x7fb7ff);
}  // namespace palette

}  // namespace bf::artgen
