#pragma once
// The editor's sliders: the toolkit's sliders with two changes of their mouse handling.
//
// COrvVerticalSlider does not move on a click that has not moved yet: the first move of a
// gesture that repeats the click point is ignored. COrvHorizontalSlider also follows a
// vertical wheel turn (up: towards the maximum) and tells its listener whether a change comes
// from a wheel turn with Shift held (the fine steps).
//
// Thread: MT only.
#include "gui/toolkit/Slider.h"

namespace bf {

class COrvVerticalSlider : public CVerticalSlider
{
public:
    // `minPos`, `maxPos`: handle travel (top edge of the handle, parent's coordinates).
    // `styleBit`: the slider style is 1 << styleBit (the editor passes 5, kBottom: the
    // minimum at the bottom); values outside 0..30 give the default kBottom.
    COrvVerticalSlider(const CRect& size, IControlListener* listener, int32_t tag, int32_t minPos,
                       int32_t maxPos, CBitmap* handle, CBitmap* background, const CPoint& offset,
                       int32_t styleBit);

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;

private:
    CPoint clickPoint_;
    // A left click whose first move has not come yet.
    bool pending_ = false;
    bool inMouseDown_ = false;
};

class COrvHorizontalSlider : public CHorizontalSlider
{
public:
    // `style` as the toolkit's (the editor passes 4, kLeft: the minimum at the left).
    COrvHorizontalSlider(const CRect& size, IControlListener* listener, int32_t tag, int32_t minPos,
                         int32_t maxPos, CBitmap* handle, CBitmap* background,
                         const CPoint& offset = CPoint(0, 0), int32_t style = kLeft);

    void onMouseWheelEvent(MouseWheelEvent& event) override;

    // Set while a wheel turn with Shift held is being handled.
    bool fineWheel = false;
};

}  // namespace bf
