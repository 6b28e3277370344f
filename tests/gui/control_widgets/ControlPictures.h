#pragma once
// The pictures, font and click map the control-widget tests embed (written at build time by
// control_widget_fixtures) and their known pixels.
#include "gui/toolkit/Color.h"

namespace bf::test {

// "cw_strip.png": 10 × 40, four 10 × 10 frames stacked vertically, frame k in kCwStrip[k].
inline constexpr CColor kCwStrip[4] = {
    {200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {200, 200, 0, 255}};
// "cw_led.png": 12 × 16, off state (upper 12 × 8) kCwLedOff, on state (lower half) kCwLedOn.
inline constexpr CColor kCwLedOff{40, 40, 40, 255};
inline constexpr CColor kCwLedOn{250, 250, 250, 255};
// "cw_handle.png": 10 × 20, opaque kCwHandle.
inline constexpr CColor kCwHandle{255, 220, 0, 255};
// "cw_page.png": 200 × 300, columns x < 100 kCwPageLeft, x ≥ 100 kCwPageRight.
inline constexpr CColor kCwPageLeft{0, 90, 0, 255};
inline constexpr CColor kCwPageRight{0, 0, 90, 255};
// "cw_pane.png": 40 × 30, opaque kCwPane.
inline constexpr CColor kCwPane{120, 0, 120, 255};
// "cw_about.png": 100 × 80, opaque kCwAbout.
inline constexpr CColor kCwAbout{255, 140, 0, 255};
// "cw_kit.png": 16 × 582 (only its height matters: the rows of the kit click map).
inline constexpr int kCwKitRows = 582;
// "cw_font.png" with metrics "cw_font.gdr": 96 glyphs (characters 32..127), each a solid
// 4 × 7 block of kCwGlyph.
inline constexpr CColor kCwGlyph{255, 255, 255, 255};
inline constexpr int kCwGlyphWidth = 4;
inline constexpr int kCwGlyphRows = 7;

// "kit_hitmap.txt" (from cw_kit_hitmap.txt): rows 46 (564–590 → 57) and 399 (295–318 → 38),
// row 100 with two spans 10–20 → 36 and 15–30 → 42 (the first wins where they meet) and a
// span of note 0 at row 200, 50–60.

}  // namespace bf::test
