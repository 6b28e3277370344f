#pragma once
// Two-state buttons drawn from a picture with the off state in the upper half and the on state
// in the lower half.
// Thread: MT only.
#include "gui/toolkit/Control.h"

namespace bf {

// Toggles between min and max at each left click (one complete gesture per click).
class COnOffButton : public CControl
{
public:
    COnOffButton(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
                 CBitmap* background = nullptr);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
};

// A push button: max while pressed; releasing it over the button reports the value max once
// (valueChanged), then it returns to min. Without a picture it is an invisible click area.
class CKickButton : public CControl
{
public:
    CKickButton(const CRect& size, IControlListener* listener, int32_t tag, CCoord heightOfOneImage,
                CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;

private:
    CCoord heightOfOneImage_;
    CPoint offset_;
    bool pressed_ = false;
};

}  // namespace bf
