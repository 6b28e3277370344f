/*
 * Changes how the toolkit's sliders react to the mouse. The vertical slider records the click
 * point and a pending flag in onMouseDown. onMouseMoved then drops any move that repeats the click
 * point while the base press handler runs, and drops the first move of a left-button gesture if it
 * lands on the click point. onMouseUp and onMouseCancel clear the flag. The horizontal slider
 * turns a purely vertical wheel turn into a horizontal one with the sign flipped. While the base
 * wheel handler runs, it holds fineWheel set whenever Shift is down.
 */
#include "gui/widgets/OrvSliders.h"

namespace bf {

namespace {
int32_t styleFromBit(int32_t bit)
{
    // Bit 5 gives style 32. Any bit below 0 or above 30 gives kBottom, since 1 << 31 does not fit
    // a signed int32_t.
    return bit >= 0 && bit <= 30 ? (1 << bit) : kBottom;
}
}  // namespace

COrvVerticalSlider::COrvVerticalSlider(const CRect& size, IControlListener* listener, int32_t tag,
                                       int32_t minPos, int32_t maxPos, CBitmap* handle,
                                       CBitmap* background, const CPoint& offset, int32_t styleBit)
    : CVerticalSlider(size, listener, tag, minPos, maxPos, handle, background, offset,
                      styleFromBit(styleBit))
{}

CMouseEventResult COrvVerticalSlider::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    clickPoint_ = where;
    // Only a left press starts a pending click; other buttons leave every move to the base class.
    pending_ = buttons.isLeftButton();
    // The toolkit's free-click handling passes the click on as a move; that is no move of the
    // mouse, so the handle stays and the click stays pending.
    inMouseDown_ = true;
    const CMouseEventResult result = CVerticalSlider::onMouseDown(where, buttons);
    inMouseDown_ = false;
    // These results mean no moved or up events will follow, so onMouseUp would never clear the
    // flag; it is cleared here.
    if (result == kMouseEventNotImplemented || result == kMouseEventNotHandled ||
        result == kMouseDownEventHandledButDontNeedMovedOrUpEvents)
        pending_ = false;
    return result;
}

CMouseEventResult COrvVerticalSlider::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    // A move forwarded by the base press handler at the click point is swallowed; a move elsewhere
    // still reaches the base class.
    if (inMouseDown_ && where == clickPoint_)
        return kMouseEventHandled;
    // The first left-button move always ends the pending state, and only it is dropped, and only
    // when it repeats the click point. Later moves back onto that point pass through.
    if (pending_ && buttons.isLeftButton()) {
        pending_ = false;
        if (where == clickPoint_)
            return kMouseEventHandled;
    }
    return CVerticalSlider::onMouseMoved(where, buttons);
}

CMouseEventResult COrvVerticalSlider::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    pending_ = false;
    return CVerticalSlider::onMouseUp(where, buttons);
}

CMouseEventResult COrvVerticalSlider::onMouseCancel()
{
    pending_ = false;
    return CVerticalSlider::onMouseCancel();
}

COrvHorizontalSlider::COrvHorizontalSlider(const CRect& size, IControlListener* listener,
                                           int32_t tag, int32_t minPos, int32_t maxPos,
                                           CBitmap* handle, CBitmap* background,
                                           const CPoint& offset, int32_t style)
    : CHorizontalSlider(size, listener, tag, minPos, maxPos, handle, background, offset, style)
{}

void COrvHorizontalSlider::onMouseWheelEvent(MouseWheelEvent& event)
{
    // The guard resets fineWheel on both return paths, including the early one.
    struct FineTurn
    {
        bool& flag;
        ~FineTurn() { flag = false; }
    } fine{fineWheel};
    // The flag holds only for the base handler call below, so code that call reaches can tell a
    // fine turn.
    fineWheel = (event.modifiers.getModifierState() & kShift) != 0;
    // Turns that already carry a horizontal part, or have no vertical part, go to the base class
    // unchanged.
    if (event.deltaX != 0 || event.deltaY == 0) {
        CHorizontalSlider::onMouseWheelEvent(event);
        return;
    }
    // A horizontal turn to the left (deltaX > 0) lowers the slider, so a turn up becomes a
    // turn to the right.
    const double vertical = event.deltaY;
    // A turn up of deltaY = 1 becomes deltaX = -1 with deltaY = 0.
    event.deltaX = -vertical;
    event.deltaY = 0;
    CHorizontalSlider::onMouseWheelEvent(event);
    // The caller gets the event back with its original deltas.
    event.deltaX = 0;
    event.deltaY = vertical;
}

}  // namespace bf
