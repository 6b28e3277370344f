/*
 * Drawing and mouse handling of the two picture buttons. Both pick the upper or lower image by
 * whether the value equals max. COnOffButton flips the value and reports a whole edit at mouse
 * down alone; CKickButton opens an edit at mouse down, follows the pointer while pressed_ is set,
 * and closes the edit at mouse up or cancel.
 */
#include "gui/toolkit/Buttons.h"

#include "gui/toolkit/DrawContext.h"

namespace bf {

COnOffButton::COnOffButton(const CRect& size, IControlListener* listener, int32_t tag,
                           CBitmap* background)
    : CControl(size, listener, tag, background)
{}

void COnOffButton::draw(CDrawContext* context)
{
    if (CBitmap* background = getBackground()) {
        // The lower half starts one view height down: a 20-pixel-high button at max draws from (0,
        // 20).
        const CCoord y = getValue() == getMax() ? getViewSize().getHeight() : 0;
        background->draw(context, getViewSize(), CPoint(0, y));
    }
    setDirty(false);
}

CMouseEventResult COnOffButton::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    // Any value other than max counts as off, so a value between min and max becomes max.
    setValue(getValue() == getMax() ? getMin() : getMax());
    invalid();
    beginEdit();
    valueChanged();
    endEdit();
    // The whole edit already happened above, so no moved or up events are needed.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CKickButton::CKickButton(const CRect& size, IControlListener* listener, int32_t tag,
                         CCoord heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background),
      heightOfOneImage_(heightOfOneImage),
      offset_(offset)
{
    setValue(getMin());
}

void CKickButton::draw(CDrawContext* context)
{
    if (CBitmap* background = getBackground()) {
        // The pressed image lies heightOfOneImage_ below the one at offset_, not one view height.
        const CCoord y = getValue() == getMax() ? heightOfOneImage_ : 0;
        background->draw(context, getViewSize(), CPoint(offset_.x, offset_.y + y));
    }
    setDirty(false);
}

CMouseEventResult CKickButton::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    beginEdit();
    pressed_ = true;
    setValue(getMax());
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!pressed_)
        return kMouseEventNotHandled;
    // Leaving the button shows it released and coming back shows it pressed, without telling the
    // listeners.
    const float next = getViewSize().pointInside(where) ? getMax() : getMin();
    if (next != getValue()) {
        setValue(next);
        invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    if (!pressed_)
        return kMouseEventNotHandled;
    pressed_ = false;
    // Holds a reference so the control outlives a listener that removes it during valueChanged.
    SharedPointer<CControl> keep(this);
    if (getViewSize().pointInside(where)) {
        setValue(getMax());
        valueChanged();
    }
    // Back to min whether or not the release was inside; valueChanged was only called in the
    // inside case.
    setValue(getMin());
    invalid();
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseCancel()
{
    if (!pressed_)
        return kMouseEventNotHandled;
    pressed_ = false;
    setValue(getMin());
    invalid();
    endEdit();
    return kMouseEventHandled;
}

}  // namespace bf
