/*
 * Two knob types. COrvTextKnob drags from a fixed origin: onMouseDown records the first point, the
 * normalised entry value and coef_ (range per pixel), then runs onMouseMoved once. Each move sets
 * the value to entry + distance × sensitivity × coef_, so the result depends on the total distance
 * from the first point. In selector mode a click computes the next step and tells the listener
 * inside one beginEdit/endEdit pair, with no drag. CAnimKnobOrv instead adds each move's own
 * distance to the current value and leaves ending and cancelling to the drag gesture.
 */
#include "gui/widgets/OrvKnobs.h"

#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"
#include "gui/widgets/BmpFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace bf {

namespace {
// Pixels for the whole range when a drag starts.
constexpr float kDragPixels = 200.f;
// Pixels for the whole range once a button or modifier changed during a drag.
constexpr float kFineDragPixels = 5000.f;
// Added to a selector step so that int(steps × value) finds the step again.
constexpr float kStepMargin = 0.001f;
}  // namespace

// ---------------------------------------------------------------- COrvTextKnob

COrvTextKnob::COrvTextKnob(const CRect& size, IControlListener* listener, int32_t tag,
                           CBitmap* background)
    : CAnimKnob(size, listener, tag, background)
{}

void COrvTextKnob::setSteps(bool isStepped, int32_t count)
{
    // With a count of 0 or less, every selector click lands on 0, because step + 1 is always
    // greater than steps.
    stepped = isStepped;
    steps = count;
}

void COrvTextKnob::setFont(CBmpFont* font)
{
    bmpFont = font;
    setDirty(true);
}

void COrvTextKnob::setText(const char* newText)
{
    // At most sizeof(text) - 1 bytes are copied so the terminator always fits; null copies nothing
    // and leaves an empty text.
    const size_t length = newText != nullptr ? strnlen(newText, sizeof(text) - 1) : 0;
    std::memcpy(text, newText != nullptr ? newText : "", length);
    text[length] = 0;
    setDirty(true);
}

void COrvTextKnob::setValue(float value)
{
    // NaN becomes min and values above maxValue come down to it before the base class and
    // bounceValue take them.
    if (std::isnan(value))
        value = getMin();
    if (value > maxValue)
        value = maxValue;
    CAnimKnob::setValue(value);
    bounceValue();
}

void COrvTextKnob::draw(CDrawContext* context)
{
    setDirty(false);
    const CRect& size = getViewSize();
    if (stepStrip) {
        // Frame index = steps × value, clamped and truncated; it gives the strip's vertical source
        // offset. Example: 4 steps, value 0.50025 gives 2.001, so frame 2 at y = 2 × stepHeight.
        const double step = std::clamp(static_cast<double>(steps) * getValue(), 0.0, 1e6);
        stepStrip->draw(context, size, CPoint(0, static_cast<int32_t>(step) * stepHeight));
        return;
    }
    if (CBitmap* background = getBackground())
        background->draw(context, size, size.getTopLeft());
    if (overlay)
        overlay->draw(context, size, CPoint(0, 0));
    if (!showText || bmpFont == nullptr)
        return;
    char valueText[32];
    const char* shown = text;
    if (text[0] == 0) {
        // With no fixed text the value is shown with two decimals in a field five wide: 0.5 shows
        // as " 0.50".
        std::snprintf(valueText, sizeof(valueText), "%5.2f", static_cast<double>(getValue()));
        shown = valueText;
    }
    CPoint start = size.getTopLeft();
    start += textOffset;
    bmpFont->drawString(shown, context, start, size, 1);
}

void COrvTextKnob::tellListener()
{
    if (IControlListener* listener = getListener())
        listener->valueChanged(this);
}

void COrvTextKnob::showCursor(CCursorType type)
{
    if (CFrame* frame = getFrame())
        frame->setCursor(type);
}

CMouseEventResult COrvTextKnob::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (stepped) {
        beginEdit();
        // An Alt click leaves the value as it is, but the listener is still told; the editor reads
        // altClick to tell the cases apart.
        altClick = (buttons & kAlt) != 0;
        if (!altClick) {
            // Not clamped: the last step lies slightly above 1 so that it is found again.
            const double scaled = std::clamp(static_cast<double>(steps) * getValue(), 0.0,
                                             static_cast<double>(steps) + 1.0);
            const int32_t step = static_cast<int32_t>(scaled);
            // Example with 4 steps: value 0.25025 gives scaled 1.001, step 1, next value (2 +
            // 0.001) / 4 = 0.50025. From 1.00025 (the last step), scaled 4.001 gives step 4, and 5
            // > 4 wraps to 0. The value is written straight to value_, so setValue's cap is not
            // applied.
            value_ = step + 1 > steps
                         ? 0.f
                         : (static_cast<float>(step + 1) + kStepMargin) / static_cast<float>(steps);
        }
        // A right click always resets the selector to 0.
        if (buttons.isRightButton())
            value_ = 0.f;
        // Holds a reference so the knob stays alive while the listener runs, even if the listener
        // removes it.
        SharedPointer<CControl> keep(this);
        tellListener();
        invalid();
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // Left click with the default-value modifier only opens and closes an edit; the value is not
    // changed here.
    if (buttons.isLeftButton() && buttons.getModifierState() == kDefaultValueModifier) {
        beginEdit();
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    dragGesture().begin(*this);
    firstPoint_ = where;
    // Only a left-button press sets lastPoint_ to the click point. The onMouseMoved call at the
    // end then finds the same point and returns before changing the value; it only updates the
    // cursor.
    lastPoint_ = CPoint(-1, -1);
    entryValue_ = getValueNormalized();
    range_ = kDragPixels;
    coef_ = getRange() / range_;
    oldButtons_ = buttons;
    if (buttons.isLeftButton()) {
        if (buttons & kZoomModifier)
            range_ *= getZoomFactor();
        lastPoint_ = where;
        coef_ = getRange() / range_;
    }
    return onMouseMoved(where, buttons);
}

CMouseEventResult COrvTextKnob::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (cursorId > 0 && isAttached())
        showCursor(static_cast<CCursorType>(cursorId));
    if (!dragGesture().active() || !buttons.isLeftButton() || where == lastPoint_)
        return kMouseEventHandled;
    lastPoint_ = where;
    // Right and up are positive: 30 pixels right and 10 up give 40.
    const float distance =
        static_cast<float>((where.x - firstPoint_.x) + (firstPoint_.y - where.y));
    if (buttons != oldButtons_) {
        // Fine range for the rest of the gesture; the entry value is rebased so that the value
        // stays where it is at this point.
        range_ = kFineDragPixels;
        if (buttons & kZoomModifier)
            range_ *= getZoomFactor();
        const float coef = getRange() / range_;
        // Example at sensitivity 1: distance 40, old coef 0.005, fine coef 1/5000 = 0.0002. entry
        // grows by (0.005 − 0.0002) × 40 = 0.192, and entry + 40 × 0.0002 equals the value from
        // before the switch.
        entryValue_ += (coef_ - coef) * distance * sensitivity;
        coef_ = coef;
        oldButtons_ = buttons;
    }
    const float old = getValue();
    setValueNormalized(entryValue_ + distance * sensitivity * coef_);
    bounceValue();
    // The listener is told only when the clamped value actually changed.
    if (getValue() != old) {
        SharedPointer<CControl> keep(this);
        tellListener();
        if (isDirty())
            invalid();
    }
    return kMouseEventHandled;
}

void COrvTextKnob::onMouseWheelEvent(MouseWheelEvent& event)
{
    if (!wheelEnabled) {
        // Marking the event consumed keeps the wheel from moving the knob or reaching views around
        // it.
        event.consumed = true;
        return;
    }
    CAnimKnob::onMouseWheelEvent(event);
}

CMouseEventResult COrvTextKnob::onMouseEntered(CPoint& where, const CButtonState& buttons)
{
    if (cursorId > 0)
        showCursor(static_cast<CCursorType>(cursorId));
    return kMouseEventHandled;
}

CMouseEventResult COrvTextKnob::onMouseExited(CPoint& where, const CButtonState& buttons)
{
    if (cursorId > 0)
        showCursor(kCursorDefault);
    return kMouseEventHandled;
}

// ---------------------------------------------------------------- CAnimKnobOrv

CAnimKnobOrv::CAnimKnobOrv(const CRect& size, IControlListener* listener, int32_t tag,
                           int32_t subPixmaps, CCoord heightOfOneImage, CBitmap* background,
                           const CPoint& offset)
    : CAnimKnob(size, listener, tag, subPixmaps, heightOfOneImage, background, offset)
{}

CMouseEventResult CAnimKnobOrv::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // Any other button state returns not-implemented, so the event can be handled elsewhere.
    if (buttons.getButtonState() != kLButton)
        return kMouseEventNotImplemented;
    dragGesture().begin(*this);
    lastPoint_ = where;
    return kMouseEventHandled;
}

CMouseEventResult CAnimKnobOrv::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!dragGesture().active() || buttons.getButtonState() != kLButton)
        return kMouseEventNotImplemented;
    if (where == lastPoint_)
        return kMouseEventHandled;
    // Each move counts from the previous point. Example: 5 pixels right and 3 up over a range of
    // 200 give +0.04.
    const double delta = (where.x - lastPoint_.x) + (lastPoint_.y - where.y);
    double divisor = getKnobRange();
    if (buttons & kZoomModifier)
        divisor *= getZoomFactor();
    const float old = getValueNormalized();
    // A divisor of 0 or less leaves the value unchanged.
    if (divisor > 0)
        setValueNormalized(old + static_cast<float>(delta / divisor));
    lastPoint_ = where;
    // valueChanged and the redraw happen only when the move changed the value.
    if (getValueNormalized() != old) {
        valueChanged();
        invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CAnimKnobOrv::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    return dragGesture().end(*this);
}

CMouseEventResult CAnimKnobOrv::onMouseCancel()
{
    return dragGesture().cancel(*this);
}

}  // namespace bf
