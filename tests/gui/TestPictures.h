#pragma once
// The pictures the GUI tests embed (written at build time by gui_test_pictures) and their
// known pixels.
#include "gui/toolkit/Color.h"

namespace bf::test {

// "quad.png": 20 × 20, four 10 × 10 quadrants; the bottom-right one half transparent.
inline constexpr CColor kQuadTopLeft{255, 0, 0, 255};
inline constexpr CColor kQuadTopRight{0, 255, 0, 255};
inline constexpr CColor kQuadBottomLeft{0, 0, 255, 255};
inline constexpr CColor kQuadBottomRight{255, 255, 255, 128};

// "strip.png": 10 × 40, four frames of 10 × 10 stacked vertically, frame k filled with
// kStripColors[k].
inline constexpr CColor kStripColors[4] = {
    {200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {200, 200, 0, 255}};

// "handle.png": 10 × 20 opaque yellow (a slider handle); "button.png": 12 × 16, off state
// (upper 12 × 8) black, on state (lower half) white.
inline constexpr CColor kHandleColor{255, 220, 0, 255};

// "start.png": 945 × 582 opaque teal; "about.png": 300 × 200 opaque orange.
inline constexpr CColor kStartColor{0, 128, 128, 255};
inline constexpr CColor kAboutColor{255, 140, 0, 255};

// "corrupt.png" begins with the PNG signature and continues with garbage; "truncated.png" is
// the first half of a valid picture; "notpng.png" is text.

}  // namespace bf::test
