/*
 * Builds the click map's piece list once, on the first call, and returns that same vector from
 * then on. Each entry pairs a name and MIDI note with a lambda that captures nothing, which is
 * what lets it convert to KitPiece's plain function pointer; a capturing lambda would not fit that
 * field.
 */
#include "tools/artgen/KitGeometry.h"

namespace bf::artgen {

namespace {
// Hits either hi-hat: the upper one as a Cymbal, so its bell counts too, and the lower one as a
// bare ellipse kHiHatGap pixels lower, e.g. centre y 256 + 6 = 262.
bool hiHat(double x, double y)
{
    const Ellipse lower{kit::kHiHatTop.cx, kit::kHiHatTop.cy + kit::kHiHatGap, kit::kHiHatTop.rx,
                        kit::kHiHatTop.ry};
    return Cymbal{kit::kHiHatTop}.contains(x, y) || lower.contains(x, y);
}
}  // namespace

const std::vector<KitPiece>& kitPieces()
{
    static const std::vector<KitPiece> pieces = {
        {"crash L", 49, [](double x, double y) { return Cymbal{kit::kCrashL}.contains(x, y); }},
        {"crash R", 57, [](double x, double y) { return Cymbal{kit::kCrashR}.contains(x, y); }},
        {"china", 52, [](double x, double y) { return Cymbal{kit::kChina}.contains(x, y); }},
        {"ride", 51, [](double x, double y) { return Cymbal{kit::kRide}.contains(x, y); }},
        {"bell", 53, [](double x, double y) { return kit::kBell.contains(x, y); }},
        {"tom hi", 48, [](double x, double y) { return kit::kTomHi.contains(x, y); }},
        {"tom mid", 45, [](double x, double y) { return kit::kTomMid.contains(x, y); }},
        {"kick", 36, [](double x, double y) { return kit::kKick.contains(x, y); }},
        {"tom low", 41, [](double x, double y) { return kit::kTomLow.contains(x, y); }},
        {"hi-hat", 42, hiHat},
        {"snare", 38, [](double x, double y) { return kit::kSnare.contains(x, y); }},
    };
    return pieces;
}

}  // namespace bf::artgen
