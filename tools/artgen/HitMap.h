#pragma once
// The kit picture's click map: for each row of the kit page, runs of pixels that play a kit
// piece, derived from the same geometry that draws the pieces (KitGeometry.h).
//
// Resource "kit_hitmap.txt" (type TEXT), ASCII, lines end with LF:
//   lines starting with '#' are comments;
//   "bfhitmap 1"            format name and version;
//   "spans N"               the number of span lines that follow;
//   N lines "row x1 x2 note" in decimal: page row (0 = top of the 945 x 582 picture), first
//   and last pixel column (both inclusive) and the MIDI note of the piece (1-127).
// Spans are sorted by row, then x1; spans of one row never overlap. Rows 46 to 399 are
// covered; a pixel outside every span plays nothing (value 0).
// Thread: any.
#include <string>
#include <vector>

namespace bf::artgen {

struct HitSpan
{
    int row, x1, x2, note;
};

constexpr int kHitFirstRow = 46;
constexpr int kHitLastRow = 399;

// Spans of rows kHitFirstRow..kHitLastRow for a picture `width` pixels wide.
std::vector<HitSpan> computeHitSpans(int width);
std::string formatHitMap(const std::vector<HitSpan>& spans);

}  // namespace bf::artgen
