#pragma once
// Where the kit pieces sit on the kit page (945 x 582), as the ellipses and rectangles that
// both draw them and make up the click map. Coordinates are page pixels; a pixel (x, y) belongs
// to a shape when its centre (x + 0.5, y + 0.5) lies inside.
// Thread: any (constant data).
#include "tools/artgen/Style.h"

#include <string>
#include <vector>

namespace bf::artgen {

struct Ellipse
{
    double cx, cy, rx, ry;
    bool contains(double x, double y) const
    {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    }
};

// A drum seen from the drummer's seat, slightly from above: the head is an ellipse, the shell
// runs `depth` pixels downwards and ends in a bottom ellipse of the same radii.
struct Drum
{
    Ellipse head;
    double depth;
    Ellipse bottom() const { return {head.cx, head.cy + depth, head.rx, head.ry}; }
    Rect shellRect() const { return {head.cx - head.rx, head.cy, 2 * head.rx, depth}; }
    bool contains(double x, double y) const
    {
        const Rect s = shellRect();
        return head.contains(x, y) || bottom().contains(x, y) ||
               (x >= s.x && x <= s.right() && y >= s.y && y <= s.bottom());
    }
};

// A cymbal tilted towards the drummer: a flat ellipse with its bell `bellLift` pixels above
// the centre.
struct Cymbal
{
    Ellipse body;
    Ellipse bell() const { return {body.cx, body.cy - bellLift, body.rx * 0.17, body.ry * 0.45}; }
    double bellLift = 4;
    bool contains(double x, double y) const { return body.contains(x, y) || bell().contains(x, y); }
};

// The geometry of the kit, fixed in one place.
namespace kit {
// Kick drum batter head (a circle) facing the drummer.
constexpr Ellipse kKick{391, 333, 63, 63};
// The snare's bottom edge ends on row 399 with a 24-pixel run centred on x 307.
constexpr Drum kSnare{{307, 346, 50, 18}, 36.03};
constexpr Drum kTomHi{{322, 179, 40, 22}, 34};
constexpr Drum kTomMid{{448, 174, 44, 22}, 36};
constexpr Drum kTomLow{{548, 318, 56, 22}, 54};
// Two hi-hat cymbals, the lower one `kHiHatGap` pixels below the upper.
constexpr Ellipse kHiHatTop{195, 256, 58, 15};
constexpr double kHiHatGap = 6;
// The crash on the right just touches row 46 with a 27-pixel run (x 564-590).
constexpr Ellipse kCrashL{228, 76, 92, 24};
constexpr Ellipse kCrashR{577.5, 70.24, 92, 24};
constexpr Ellipse kRide{649, 221, 84, 22};
// The ride's bell: its own piece, drawn over the upper middle of the ride.
constexpr Ellipse kBell{649, 207, 18, 10};
constexpr Ellipse kChina{740, 252, 66, 18};

// Top-left corners of the hit-flash pictures on the page (one picture may serve several
// pieces: the drum flash lights the kick, snare, side-stick and toms).
struct Point
{
    double x, y;
};
constexpr Point kFlashHiHat{130, 234};
constexpr Point kFlashRide{557, 183};
constexpr Point kFlashBell{629, 195};
constexpr Point kFlashCrashL{127, 51};
constexpr Point kFlashCrashR{476, 46};
constexpr Point kFlashChina{665, 217};
}  // namespace kit

// One clickable piece: its MIDI note and whether a page pixel centre belongs to it.
struct KitPiece
{
    std::string name;
    int note;
    bool (*contains)(double x, double y);
};

// The clickable pieces from back to front (a later piece covers an earlier one).
const std::vector<KitPiece>& kitPieces();

}  // namespace bf::artgen
