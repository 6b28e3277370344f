/*
 * Implements the LED button and its radio row. An owner built with more than one slot creates
 * child buttons placed along an angle, keeps one reference to each and releases them in its
 * destructor. A press goes through onMouseDown, which wraps click() and notifySelection() in an
 * optional edit gesture. A child's selection is passed on to the owner's childSelected, which sets
 * the row's value and lights the child with that index. setValue and getValue convert between the
 * float parameter and which member is lit, and draw picks the picture's upper or lower half from
 * the on flag.
 */
#include "gui/widgets/Led.h"

#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/ViewContainer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bf {

namespace {
// Rows hold at most this many children (the editor's longest has 16).
constexpr int32_t kMaxChildren = 256;

// int(x) for a value that may be outside every sensible range.
int32_t truncated(double x)
{
    // NaN compares false against both bounds, so clamp would let it through to the cast; it reads
    // as 0 instead.
    if (std::isnan(x))
        return 0;
    // Clamping to ±1e6 keeps the cast inside int32 range: 1e12 gives 1000000 and −3.7 gives −3.
    return static_cast<int32_t>(std::clamp(x, -1e6, 1e6));
}
}  // namespace

// childCount is slots − 1 limited to 0…256: slots 1 or less gives a single button, 5 gives four
// children, 1000 gives 256. `on` starts true, so a new owner is the lit member of its row.
CLed::CLed(int32_t ledStyle, const CRect& size, IControlListener* listener, int32_t tag,
           CBitmap* image, int32_t slots, int32_t angle, int32_t gap, bool noChildren)
    : COnOffButton(size, listener, tag, image),
      style(ledStyle),
      on(true),
      childCount(std::clamp(slots - 1, 0, kMaxChildren)),
      rowAngle(angle),
      rowGap(gap)
{
    // With noChildren the row stays empty until createChildren is called.
    if (childCount > 0 && !noChildren)
        createChildren();
}

// A child has no listener of its own, reports under its owner's tag (−1 without an owner) and
// draws with the owner's style.
CLed::CLed(const CRect& size, CBitmap* image, int32_t index, CLed* owner, int32_t ownerStyle)
    : COnOffButton(size, nullptr, owner != nullptr ? owner->getTag() : -1, image),
      style(ownerStyle),
      parent(owner),
      childIndex(index)
{}

// Each child's back pointer is cleared before its reference is dropped, so a child still held by a
// container no longer reaches this owner through withoutEditGesture or notifySelection.
CLed::~CLed()
{
    for (CLed* child : children) {
        child->parent = nullptr;
        child->forget();
    }
}

void CLed::createChildren()
{
    // Runs at most once, and a child never builds a row of its own.
    if (!children.empty() || parent != nullptr)
        return;
    const float angle = static_cast<float>(rowAngle) * std::numbers::pi_v<float> / 180.f;
    const CRect& size = getViewSize();
    // Each step is one button size plus the gap along the angle: a 20×10 button with gap 2 at 0°
    // steps 22 pixels right and 0 down; at 90° it steps 12 down.
    const float stepX = std::cos(angle) * static_cast<float>(size.getWidth() + rowGap);
    const float stepY = std::sin(angle) * static_cast<float>(size.getHeight() + rowGap);
    float x = 0;
    // The position is summed in float and truncated per child, so rounding does not add up along
    // the row.
    float y = 0;
    children.reserve(static_cast<size_t>(childCount));
    for (int32_t k = 1; k <= childCount; ++k) {
        x += stepX;
        y += stepY;
        CRect rect = size;
        rect.offset(static_cast<int32_t>(x), static_cast<int32_t>(y));
        // Children are numbered from 1, start with the owner's picture, and the vector keeps the
        // reference the owner releases later.
        children.push_back(new CLed(rect, getBackground(), k, this, style));
    }
}

CLed* CLed::getChild(int32_t k) const
{
    // Index 0, negative indices and indices past the row give null.
    if (k < 1 || k > static_cast<int32_t>(children.size()))
        return nullptr;
    return children[static_cast<size_t>(k - 1)];
}

void CLed::setImage(int32_t index, CBitmap* image, int32_t frames)
{
    CLed* target = index == 0 ? this : getChild(index);
    if (target == nullptr)
        return;
    target->setBackground(image);
    if (image == nullptr)
        return;
    // frames below 1 count as 1, so nothing divides by zero; a 40-pixel-high picture with 2 frames
    // makes the button 20 pixels high. A null picture only clears the background.
    const CCoord height = image->getHeight() / std::max(frames, 1);
    CRect rect = target->getViewSize();
    rect.right = rect.left + image->getWidth();
    rect.bottom = rect.top + height;
    target->setViewSize(rect);
    target->setMouseableArea(rect);
}

void CLed::moveChild(int32_t k, CCoord dx, CCoord dy)
{
    CLed* child = getChild(k);
    if (child == nullptr)
        return;
    // The offset is taken from the owner's rectangle, not from the child's current position.
    CRect rect = getViewSize();
    rect.offset(dx, dy);
    child->setViewSize(rect);
    child->setMouseableArea(rect);
}

void CLed::addChildrenTo(CViewContainer* container)
{
    if (container == nullptr)
        return;
    for (CLed* child : children) {
        // The container takes a reference of its own; the owner keeps its one.
        child->remember();
        // If the container refuses the child, its extra reference is dropped again, so the owner's
        // own reference is unchanged.
        if (!container->addView(child))
            child->forget();
    }
    container->setDirty(true);
}

void CLed::setTransparency(bool state)
{
    COnOffButton::setTransparency(state);
    for (CLed* child : children)
        child->setTransparency(state);
}

void CLed::draw(CDrawContext* context)
{
    if (drawable) {
        // value_ is set from `on` only for the getMax comparison and then restored, because on an
        // owner it holds the row's value.
        const float saved = value_;
        value_ = on ? 1.f : 0.f;
        if (CBitmap* image = getBackground()) {
            // Source offset y equal to the view height selects the lower (on) half; style 2 always
            // shows the upper half.
            const CCoord y = style != 2 && value_ == getMax() ? getViewSize().getHeight() : 0;
            image->draw(context, getViewSize(), CPoint(0, y));
        }
        value_ = saved;
    }
    setDirty(false);
}

bool CLed::withoutEditGesture() const
{
    return noEditGesture || (parent != nullptr && parent->noEditGesture);
}

void CLed::showCursor(CCursorType type)
{
    if (CFrame* frame = getFrame())
        frame->setCursor(type);
}

void CLed::notifySelection()
{
    if (!getMouseEnabled())
        return;
    // A single button or owner tells its listener; a child hands its index to the owner instead.
    if (parent == nullptr)
        valueChanged();
    else
        parent->childSelected(childIndex);
}

void CLed::click()
{
    // buttonState was stored by onMouseDown just before this call.
    if (!getMouseEnabled() || !buttonState.isLeftButton())
        return;
    // Pressing an owner turns every lit child off and lights the owner. A single button toggles. A
    // child stays as it is here; it is lit later by the owner's childSelected.
    if (!children.empty()) {
        for (CLed* child : children) {
            if (child->on) {
                child->on = false;
                child->setDirty(true);
            }
        }
        on = true;
    } else if (parent == nullptr) {
        on = !on;
    }
    value_ = on ? 1.f : 0.f;
    // A later setValue of the same state is then nothing new.
    if (!isRowMember())
        lastValue = value_;
    invalid();
}

void CLed::childSelected(int32_t k)
{
    on = false;
    const int32_t count = static_cast<int32_t>(children.size());
    // Normalized with 4 children, k = 2 gives 2.01 / 4 = 0.5025, which setValue turns back into
    // int(0.5125 × 4) = 2; otherwise k = 2 gives 2 / 128 = 0.015625 and int(0.015625 × 128.01) =
    // 2.
    value_ = normalized && count > 0 ? (static_cast<float>(k) + 0.01f) / static_cast<float>(count)
                                     : static_cast<float>(k) / 128.f;
    for (CLed* child : children) {
        const bool lit = child->childIndex == k;
        if (child->on != lit) {
            child->on = lit;
            child->setDirty(true);
        }
    }
    // Holds a reference while the listener runs, so the button stays alive if the listener
    // releases it.
    SharedPointer<CControl> keep(this);
    valueChanged();
    setDirty(true);
}

float CLed::getValue() const
{
    if (parent != nullptr)
        return value_ / 127.99f;
    if (!children.empty())
        return on ? 0.f : value_;
    return on ? 1.f : 0.f;
}

void CLed::setValue(float value)
{
    // lastValue is updated even when the call changes nothing.
    const float previous = lastValue;
    lastValue = value;
    const int32_t position =
        normalized
            ? truncated((static_cast<double>(value) + 0.01) * static_cast<double>(children.size()))
            : truncated(static_cast<double>(value) * 128.01);
    if (isRowMember()) {
        // Position 0 lights the owner. A position with no matching child, such as 9 in a row of 4,
        // leaves every child dark.
        on = position == 0;
        for (CLed* child : children) {
            const bool lit = child->childIndex == position;
            if (child->on != lit) {
                child->on = lit;
                child->setDirty(true);
            }
        }
        value_ = value;
    } else {
        // Example: 0.005 × 128.01 = 0.64 gives position 0 and turns the button off; 0.01 gives
        // 1.28, so it is on.
        if (value == previous)
            return;
        on = position != 0;
        value_ = on ? 1.f : 0.f;
    }
    setDirty(true);
}

CMouseEventResult CLed::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    SharedPointer<CControl> keep(this);
    if (handCursor)
        showCursor(kCursorDefault);
    const bool gesture = !withoutEditGesture();
    if (gesture)
        beginEdit();
    buttonState = buttons;
    // The button state is saved first, because click() checks it.
    if (buttons.isLeftButton()) {
        if (getBackground() != nullptr) {
            click();
            notifySelection();
        } else {
            // Without a picture, pressing an owner only lights it; its listener is called directly
            // when one is set.
            if (!children.empty())
                on = true;
            if (getListener() != nullptr)
                getListener()->valueChanged(this);
            else
                notifySelection();
        }
    }
    // With holdUntilUp, mouse up is still wanted so that onMouseUp can close the gesture;
    // otherwise the gesture ends here.
    if (holdUntilUp)
        return kMouseEventHandled;
    if (gesture)
        endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult CLed::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    // Closes only the gesture that onMouseDown left open when holdUntilUp is set.
    if (holdUntilUp && !withoutEditGesture())
        endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CLed::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!handCursor)
        return kMouseEventNotImplemented;
    showCursor(kCursorHand);
    return kMouseEventHandled;
}

CMouseEventResult CLed::onMouseEntered(CPoint& where, const CButtonState& buttons)
{
    if (handCursor)
        showCursor(kCursorHand);
    return kMouseEventHandled;
}

CMouseEventResult CLed::onMouseExited(CPoint& where, const CButtonState& buttons)
{
    if (handCursor)
        showCursor(kCursorDefault);
    return kMouseEventHandled;
}

}  // namespace bf
