#pragma once
// Reads the kit picture's click map, the text resource "kit_hitmap.txt":
//   lines starting with '#' (and empty lines) are skipped;
//   "bfhitmap 1"      format name and version, the first other line;
//   "spans N"         the number of span lines that follow;
//   N lines "row x1 x2 note" in decimal: picture row, first and last column (inclusive) and
//   the MIDI note (0..127, 0: no piece).
// Lines end with LF (a CR before it is ignored). The text is treated as untrusted: a wrong
// header gives no spans; malformed span lines, rows outside 0..rows − 1, x1 > x2 and notes
// outside 0..127 are skipped; at most N (and at most kMaxHitSpans) span lines are read; the
// text ends at its first zero byte.
//
// Thread: any (no shared state).
#include <cstdint>
#include <string_view>
#include <vector>

namespace bf {

struct KitHitSpan
{
    int32_t row = 0;
    int32_t x1 = 0;   // inclusive
    int32_t x2 = 0;   // inclusive
    float value = 0;  // note / 128
};

inline constexpr int32_t kMaxHitSpans = 100000;
inline constexpr const char* kKitHitMapResource = "kit_hitmap.txt";

// Appends the spans of `text` whose rows lie in 0..rows − 1 to `spans`, in the text's order.
// Returns false when the header is missing or wrong (nothing is appended then).
bool readKitHitMap(std::string_view text, int32_t rows, std::vector<KitHitSpan>& spans);

}  // namespace bf
