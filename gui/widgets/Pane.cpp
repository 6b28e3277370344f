/*
 * A picture control whose value switches it between active (0) and inactive. setValue makes mouse
 * enabling follow the stored value, while the click and wheel handlers test the value against 0.5.
 * newCopy rebuilds a pane from the rectangle it was created with, then copies the current state
 * across.
 */
#include "gui/widgets/Pane.h"

#include "gui/toolkit/DrawContext.h"

namespace bf {

CPane::CPane(const CRect& size, CBitmap* picture)
    : CControl(size, nullptr, -1, picture), originalSize_(size)
{}

CView* CPane::newCopy() const
{
    auto* copy = new CPane(originalSize_, getBackground());
    // The copy starts from the original rectangle and then takes the current size, so it keeps
    // both.
    copy->setViewSize(getViewSize(), false);
    copy->setMouseableArea(getMouseableArea());
    copy->setListener(getListener());
    copy->setTag(getTag());
    copy->setValue(getValue());
    copy->setTransparency(getTransparency());
    copy->setVisible(isVisible());
    return copy;
}

void CPane::setValue(float value)
{
    CControl::setValue(value);
    // Reads the value back after the base class has stored it, rather than using the argument.
    setMouseEnabled(getValue() == 0.f);
}

void CPane::draw(CDrawContext* context)
{
    if (CBitmap* picture = getBackground())
        picture->draw(context, getViewSize(), CPoint(0, 0));
    setDirty(false);
}

CMouseEventResult CPane::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // Above 0.5 the click is passed on to the views below.
    if (getValue() > 0.5f)
        return kMouseEventNotImplemented;
    valueChanged();
    return kMouseEventHandled;
}

void CPane::onMouseWheelEvent(MouseWheelEvent& event)
{
    // While active, the pane uses up wheel turns so they do not reach the views below.
    if (getValue() <= 0.5f) {
        event.consumed = true;
        return;
    }
    CControl::onMouseWheelEvent(event);
}

}  // namespace bf
