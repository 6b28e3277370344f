/*
 * Implements sliders that move a handle picture along one axis between two positions. The
 * constructor turns the given minimum and maximum positions into offsets from the view's left or
 * top edge. handleRect maps the normalized value onto that span, and onMouseMoved maps the handle
 * position back, with both flipped when kRight or kBottom puts the minimum at the far end. A drag
 * runs inside the gesture opened in onMouseDown and closed by onMouseUp or onMouseCancel, and the
 * two subclasses only force the direction bits.
 */
#include "gui/toolkit/Slider.h"

#include "gui/toolkit/DrawContext.h"

#include <algorithm>

namespace bf {

CSliderBase::CSliderBase(const CRect& size, IControlListener* listener, int32_t tag, int32_t minPos,
                         int32_t maxPos, CBitmap* handle, CBitmap* background, const CPoint& offset,
                         int32_t style)
    : CControl(size, listener, tag, background), handle_(handle), offset_(offset), style_(style)
{
    // The positions arrive in the parent's coordinates: a view at top 100 given 110 and 210 stores
    // 10 and 110, swapped if given in reverse.
    const double origin = horizontal() ? size.left : size.top;
    minPos_ = minPos - origin;
    maxPos_ = maxPos - origin;
    if (maxPos_ < minPos_)
        std::swap(minPos_, maxPos_);
}

void CSliderBase::setHandle(CBitmap* handle)
{
    handle_ = handle;
    invalid();
}

bool CSliderBase::minimumAtFarEnd() const
{
    return horizontal() ? (style_ & kRight) != 0 : (style_ & kBottom) != 0;
}

double CSliderBase::handleLength() const
{
    if (!handle_)
        return 0;
    return horizontal() ? handle_->getWidth() : handle_->getHeight();
}

double CSliderBase::travelOf(const CPoint& where) const
{
    return horizontal() ? where.x - getViewSize().left : where.y - getViewSize().top;
}

CRect CSliderBase::handleRect() const
{
    double t = getValueNormalized();
    // With the minimum at the far end, value 0 puts the handle at maxPos.
    if (minimumAtFarEnd())
        t = 1.0 - t;
    // Value 0.25 over offsets 10..110 puts the handle's start at 35.
    const double pos = minPos_ + t * (maxPos_ - minPos_);
    const CRect& size = getViewSize();
    const CPoint handleSize = handle_ ? handle_->getSize() : CPoint(0, 0);
    if (horizontal())
        return CRect(CPoint(size.left + pos, size.top), handleSize);
    return CRect(CPoint(size.left, size.top + pos), handleSize);
}

void CSliderBase::draw(CDrawContext* context)
{
    if (CBitmap* background = getBackground())
        background->draw(context, getViewSize(), offset_);
    if (handle_)
        handle_->draw(context, handleRect());
    setDirty(false);
}

CMouseEventResult CSliderBase::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    if (checkDefaultValue(buttons))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    const CRect handle = handleRect();
    const bool onHandle = handle.pointInside(where);
    // Touch mode ignores clicks that miss the handle.
    if (mode_ == kTouchMode && !onHandle)
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    const double along = travelOf(where);
    const double handleStart =
        horizontal() ? handle.left - getViewSize().left : handle.top - getViewSize().top;
    // The gesture opened here marks the drag as active, and onMouseMoved ignores moves without it.
    gesture_.begin(*this);
    oldButtons_ = buttons;
    lastTravel_ = along;
    if (mode_ == kFreeClickMode && !onHandle) {
        // The handle's centre jumps under the mouse.
        grabOffset_ = handleLength() / 2;
        return onMouseMoved(where, buttons);
    }
    // This keeps the grabbed point under the mouse: after a click 6 px into the handle, the
    // handle's start stays 6 px before the mouse.
    grabOffset_ = along - handleStart;
    return kMouseEventHandled;
}

CMouseEventResult CSliderBase::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!gesture_.active() || !buttons.isLeftButton())
        return kMouseEventNotHandled;
    const double along = travelOf(where);
    double handlePos = along - grabOffset_;
    if (buttons & kZoomModifier) {
        // Fine: the handle moves by the mouse's travel divided by the zoom factor.
        const CRect handle = handleRect();
        const double current =
            horizontal() ? handle.left - getViewSize().left : handle.top - getViewSize().top;
        // With a zoom factor of 10, 20 px of mouse travel moves the handle 2 px. grabOffset_ is
        // updated so that releasing the modifier continues from here without a jump.
        handlePos = current + (along - lastTravel_) / zoomFactor_;
        grabOffset_ = along - handlePos;
    }
    lastTravel_ = along;
    oldButtons_ = buttons;
    const double span = maxPos_ - minPos_;
    // A handle start at 60 over offsets 10..110 gives 0.5, and a zero span gives 0.
    double t = span > 0 ? (handlePos - minPos_) / span : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    if (minimumAtFarEnd())
        t = 1.0 - t;
    dragToNormalized(static_cast<float>(t));
    return kMouseEventHandled;
}

CMouseEventResult CSliderBase::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    return gesture_.end(*this);
}

CMouseEventResult CSliderBase::onMouseCancel()
{
    return gesture_.cancel(*this);
}

void CSliderBase::onMouseWheelEvent(MouseWheelEvent& event)
{
    // Horizontal sliders take the negated x delta, and vertical ones the y delta.
    const double delta = horizontal() ? -event.deltaX : event.deltaY;
    if (delta == 0)
        return;
    turnWheel(event, delta);
}

CVerticalSlider::CVerticalSlider(const CRect& size, IControlListener* listener, int32_t tag,
                                 int32_t minPos, int32_t maxPos, CBitmap* handle,
                                 CBitmap* background, const CPoint& offset, int32_t style)
    : CSliderBase(size, listener, tag, minPos, maxPos, handle, background, offset,
                  (style & ~kHorizontal) | kVertical)
{}

CHorizontalSlider::CHorizontalSlider(const CRect& size, IControlListener* listener, int32_t tag,
                                     int32_t minPos, int32_t maxPos, CBitmap* handle,
                                     CBitmap* background, const CPoint& offset, int32_t style)
    : CSliderBase(size, listener, tag, minPos, maxPos, handle, background, offset,
                  (style & ~kVertical) | kHorizontal)
{}

}  // namespace bf
