/*
 * A CViewContainer that tracks its current parent through attached() and removed(), so detach()
 * needs no parent from the caller, and that resets the frame cursor on release or on button-less
 * moves.
 */
#include "gui/widgets/ViewContainer1.h"

#include "gui/toolkit/Frame.h"

namespace bf {

CViewContainer1::CViewContainer1(const CRect& size, CBitmap* background) : CViewContainer(size)
{
    if (background != nullptr)
        setBackground(background);
}

void CViewContainer1::detach()
{
    if (parentContainer != nullptr)
        parentContainer->removeView(this, false);
}

void CViewContainer1::setDirty(bool state)
{
    // Calls CView's version, bypassing CViewContainer's, so the children's dirty state is left
    // untouched.
    CView::setDirty(state);
}

void CViewContainer1::resetCursor()
{
    if (CFrame* frame = getFrame())
        frame->setCursor(kCursorDefault);
}

CMouseEventResult CViewContainer1::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    resetCursor();
    return CView::onMouseUp(where, buttons);
}

CMouseEventResult CViewContainer1::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    // A move with a button held, such as a drag, leaves the cursor alone.
    if (buttons.getButtonState() == 0)
        resetCursor();
    return CView::onMouseMoved(where, buttons);
}

bool CViewContainer1::attached(CView* parent)
{
    // A parent that is not a container leaves this null, and detach() then does nothing.
    parentContainer = parent != nullptr ? parent->asViewContainer() : nullptr;
    return CViewContainer::attached(parent);
}

bool CViewContainer1::removed(CView* parent)
{
    parentContainer = nullptr;
    return CViewContainer::removed(parent);
}

}  // namespace bf
