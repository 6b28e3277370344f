/*
 * Derives the kit page click map from the kit geometry and prints it in the hitmap text format.
 * computeHitSpans rasterizes the kit pieces one row at a time and run-length encodes each row.
 * formatHitMap then writes the header, the span count and one line per span.
 */
#include "tools/artgen/HitMap.h"

#include "tools/artgen/KitGeometry.h"

#include <algorithm>

namespace bf::artgen {

std::vector<HitSpan> computeHitSpans(int width)
{
    std::vector<HitSpan> spans;
    std::vector<int> notes(static_cast<size_t>(width));
    for (int row = kHitFirstRow; row <= kHitLastRow; ++row) {
        // Paint the row back to front, like the picture, so that a front piece wins.
        std::fill(notes.begin(), notes.end(), 0);
        // Later pieces in kitPieces overwrite earlier ones, so where pieces overlap the one listed
        // last wins. Each pixel is tested at its centre (x + 0.5).
        for (const KitPiece& piece : kitPieces()) {
            for (int x = 0; x < width; ++x) {
                if (piece.contains(x + 0.5, row + 0.5)) {
                    notes[x] = piece.note;
                }
            }
        }
        // Runs of equal notes become spans. For example, notes 0 0 36 36 38 give spans 2–3 with
        // note 36 and 4–4 with note 38; the leading zeros give none. Rows and columns are scanned
        // upward, so the spans come out sorted.
        int x = 0;
        while (x < width) {
            const int note = notes[x];
            int end = x;
            while (end + 1 < width && notes[end + 1] == note) {
                ++end;
            }
            if (note != 0) {
                spans.push_back({row, x, end, note});
            }
            x = end + 1;
        }
    }
    return spans;
}

std::string formatHitMap(const std::vector<HitSpan>& spans)
{
    std::string out =
        "# Kit page click map: row x1 x2 note (page pixels, x1 and x2 inclusive).\n"
        "bfhitmap 1\n";
    out += "spans " + std::to_string(spans.size()) + "\n";
    for (const HitSpan& s : spans) {
        out += std::to_string(s.row) + ' ' + std::to_string(s.x1) + ' ' + std::to_string(s.x2) +
               ' ' + std::to_string(s.note) + '\n';
    }
    return out;
}

}  // namespace bf::artgen
