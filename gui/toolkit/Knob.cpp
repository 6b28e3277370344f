/*
 * Knob controls turned by mouse drag and wheel. On a left-button press CKnobBase starts a gesture
 * and reads the knob mode from the editor. Moves then set the value from pixel distance in linear
 * mode, from the pointer's angle around the centre in circular mode, or by adding the change in
 * angle since the last point in any other mode. Release or cancel ends the gesture. CAnimKnob
 * shows the value by drawing one image from a vertical strip in its background bitmap.
 */
#include "gui/toolkit/Knob.h"

#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"

#include <cmath>
#include <numbers>

namespace bf {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

CKnobBase::CKnobBase(const CRect& size, IControlListener* listener, int32_t tag,
                     CBitmap* background)
    // The sweep runs from 7 o'clock clockwise to 5 o'clock (270 degrees).
    : CControl(size, listener, tag, background), startAngle_(kPi * 0.75f), rangeAngle_(kPi * 1.5f)
{}

// Maps a point to a normalized value by its angle around the view's centre, measured clockwise on
// screen from startAngle_ and normalized into [0, 2π) before dividing by rangeAngle_. With the
// 270-degree sweep the gap is 90 degrees and is split at its middle: fromStart 1.6π lies 0.1π past
// the end, less than 0.25π, so it gives 1, while 1.9π lies 0.4π past and gives 0.
float CKnobBase::valueFromAngle(const CPoint& where) const
{
    const CPoint centre = getViewSize().getCenter();
    double angle = std::atan2(where.y - centre.y, where.x - centre.x);  // screen y grows down
    double fromStart = angle - startAngle_;
    while (fromStart < 0)
        fromStart += 2 * kPi;
    while (fromStart >= 2 * kPi)
        fromStart -= 2 * kPi;
    // Points in the gap below the knob snap to the nearer end.
    if (fromStart > rangeAngle_)
        fromStart = fromStart - rangeAngle_ < (2 * kPi - rangeAngle_) / 2 ? rangeAngle_ : 0;
    return static_cast<float>(fromStart / rangeAngle_);
}

CMouseEventResult CKnobBase::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // Only the left button turns the knob; other clicks are left unhandled.
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    // When checkDefaultValue takes the click, no gesture starts and neither moves nor the release
    // are asked for.
    if (checkDefaultValue(buttons))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    gesture_.begin(*this);
    mode_ = kLinearMode;
    if (CFrame* frame = getFrame()) {
        if (VSTGUIEditorInterface* editor = frame->getEditor())
            mode_ = editor->getKnobMode();
    }
    firstPoint_ = where;
    // (-1, -1) marks that no move has been seen yet, so the relative mode measures its first
    // change from firstPoint_.
    lastPoint_ = CPoint(-1, -1);
    entryValue_ = getValueNormalized();
    oldButtons_ = buttons;
    range_ = knobRange_;
    // With the zoom modifier range_ grows by zoomFactor_, so each pixel changes the value less;
    // coef_ is the value change per pixel, 1/range_.
    if (buttons & kZoomModifier)
        range_ *= zoomFactor_;
    coef_ = 1.f / range_;
    if (mode_ == kLinearMode)
        return kMouseEventHandled;
    // The angle modes treat the press as a first move, so circular mode jumps to the clicked angle
    // at once, while in relative mode the change is zero. Linear mode waits for movement.
    return onMouseMoved(where, buttons);
}

CMouseEventResult CKnobBase::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!gesture_.active() || !buttons.isLeftButton())
        return kMouseEventNotHandled;
    if (where == lastPoint_)
        return kMouseEventHandled;
    const float old = getValueNormalized();
    float next = old;
    if (mode_ == kLinearMode) {
        // Moving right and moving up both raise the value, since screen y grows downwards.
        const double distance = (where.x - firstPoint_.x) + (firstPoint_.y - where.y);
        if ((buttons & kZoomModifier) != (oldButtons_ & kZoomModifier)) {
            // Rebase so that the value does not jump when Shift changes mid-drag.
            float range = knobRange_;
            if (buttons & kZoomModifier)
                range *= zoomFactor_;
            const float coef = 1.f / range;
            // Requiring entry' + d*coef' = entry + d*coef gives entry' = entry + (coef - coef')*d.
            // Example: range 200, zoomFactor 10, d = 40: coef falls from 0.005 to 0.0005, entry
            // rises by 0.18, and the value stays at entry + 0.2.
            entryValue_ += static_cast<float>((coef_ - coef) * distance);
            coef_ = coef;
            oldButtons_ = buttons;
        }
        next = entryValue_ + static_cast<float>(distance * coef_);
    } else if (mode_ == kCircularMode) {
        next = valueFromAngle(where);
    } else {
        const float before =
            lastPoint_.x < 0 ? valueFromAngle(firstPoint_) : valueFromAngle(lastPoint_);
        // Adds the angular change since the previous point to the current value instead of
        // replacing it, so grabbing the knob anywhere does not make it jump.
        next = old + (valueFromAngle(where) - before);
    }
    lastPoint_ = where;
    dragToNormalized(next);
    return kMouseEventHandled;
}

CMouseEventResult CKnobBase::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    return gesture_.end(*this);
}

CMouseEventResult CKnobBase::onMouseCancel()
{
    return gesture_.cancel(*this);
}

void CKnobBase::onMouseWheelEvent(MouseWheelEvent& event)
{
    if (event.deltaY == 0)
        return;
    // Only vertical turns act; a purely horizontal one leaves the event untouched.
    turnWheel(event, event.deltaY);
}

CAnimKnob::CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag,
                     CBitmap* background, const CPoint& offset)
    : CKnobBase(size, listener, tag, background),
      heightOfOneImage_(size.getHeight()),
      offset_(offset)
{
    // The strip holds one image per knob height: a 3200-pixel bitmap over a 32-pixel knob gives
    // 100 images, and truncation drops any remainder.
    if (background != nullptr && heightOfOneImage_ > 0)
        subPixmaps_ = static_cast<int32_t>(background->getHeight() / heightOfOneImage_);
}

CAnimKnob::CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, int32_t subPixmaps,
                     CCoord heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CKnobBase(size, listener, tag, background),
      subPixmaps_(subPixmaps),
      heightOfOneImage_(heightOfOneImage),
      offset_(offset)
{}

int32_t CAnimKnob::currentFrame() const
{
    if (subPixmaps_ <= 1)
        return 0;
    // Rounds value*(count-1) to the nearest image: with 100 images a value of 0.5 gives 49.5 +
    // 0.5, so image 50. The clamp keeps values outside [0, 1] on the first or last image, and
    // inverse_ reverses the order.
    int32_t frame = static_cast<int32_t>(getValueNormalized() * (subPixmaps_ - 1) + 0.5f);
    frame = frame < 0 ? 0 : (frame >= subPixmaps_ ? subPixmaps_ - 1 : frame);
    return inverse_ ? subPixmaps_ - 1 - frame : frame;
}

void CAnimKnob::draw(CDrawContext* context)
{
    if (CBitmap* background = getBackground()) {
        // Image n starts n image heights below offset_ in the bitmap.
        const CPoint source(offset_.x, offset_.y + currentFrame() * heightOfOneImage_);
        background->draw(context, getViewSize(), source);
    }
    setDirty(false);
}

}  // namespace bf
