#pragma once
// CExactClicker: an invisible, pixel-exact hit map over the kit picture. A click reports the
// MIDI note of the kit piece under the mouse as note / 128 (0: no piece), from the click map
// that the art generator draws with the picture (resource "kit_hitmap.txt", KitHitMap.h).
//
// Coordinates of the map are those of the clicker's parent (the kit page), so the clicker may
// cover only part of the page.
//
// Thread: MT only.
#include "gui/toolkit/Control.h"
#include "gui/widgets/KitHitMap.h"

#include <string_view>
#include <vector>

namespace bf {

class CExactClicker : public CControl
{
public:
    // `image` (the kit picture) is not drawn; its height is the number of rows of the map. The
    // spans are read from the module's "kit_hitmap.txt" (none when it is missing or unreadable).
    CExactClicker(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* image);

    // Replaces the spans by those of a click-map text; false when its header is wrong (the map
    // is then empty).
    bool loadHitMap(std::string_view text);
    int32_t getRowCount() const { return rows_; }
    int32_t getSpanCount() const { return static_cast<int32_t>(spans_.size()); }
    // The value of the first span of row floor(y) holding column floor(x); 0 when none.
    float valueAt(const CPoint& where) const;

    void draw(CDrawContext* context) override;
    // With a listener: one complete gesture reporting valueAt(where).
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

private:
    int32_t rows_ = 0;
    std::vector<KitHitSpan> spans_;   // sorted by row, the text's order within a row
    std::vector<uint32_t> rowStart_;  // rows_ + 1 offsets into spans_
};

}  // namespace bf
