/*
 * Scrolls a content container inside a fixed view. The two CScrollbar children report their 0..1
 * values through valueChanged, which turns them into pixel offsets for scrollTo. scrollTo clamps
 * the offset, shifts every content child by the change, and pushes the position back into the bars
 * through syncScrollbars. layout places the bars along the right and bottom edges, hides them in
 * auto-hide mode and fits the content to the visible client rectangle, so it must run before
 * scrollTo uses the limits. Child calls are forwarded to the content, and with kFollowFocusView
 * the view observes its frame's focus while attached.
 */
#include "gui/toolkit/ScrollView.h"

#include "gui/toolkit/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace bf {

namespace {
// The shortest scroller in pixels, unless the track itself is shorter.
constexpr double kMinScrollerLength = 8;
}

// ---------------------------------------------------------------- CScrollbar

CScrollbar::CScrollbar(const CRect& size, IControlListener* listener, int32_t tag,
                       ScrollbarDirection direction, const CRect& scrollSize)
    : CControl(size, listener, tag), direction_(direction), scrollSize_(scrollSize)
{
    // A new bar starts at the top or left end.
    setValue(0);
}

void CScrollbar::setScrollSize(const CRect& size)
{
    scrollSize_ = size;
    invalid();
}

void CScrollbar::setVisibleSize(CCoord size)
{
    visibleSize_ = size;
    invalid();
}

double CScrollbar::trackLength() const
{
    // The track is the bar's full length along its direction, and the scroller moves within it.
    return direction_ == kVertical ? getViewSize().getHeight() : getViewSize().getWidth();
}

double CScrollbar::scrollerLength() const
{
    const double track = trackLength();
    const double content =
        direction_ == kVertical ? scrollSize_.getHeight() : scrollSize_.getWidth();
    // When the content fits or is empty, the scroller fills the whole track, leaving nothing to
    // drag.
    if (content <= visibleSize_ || content <= 0)
        return track;
    // The scroller's share of the track equals the visible fraction. A 200 px track with 100
    // visible of 400 content gives 50 px, and a share below 8 px is raised to 8, or to the track
    // length if that is shorter.
    return std::clamp(track * visibleSize_ / content, std::min(kMinScrollerLength, track), track);
}

CRect CScrollbar::getScrollerRect() const
{
    const double length = scrollerLength();
    // The value places the scroller's start inside the free part of the track. Value 0.5 with a
    // 200 px track and a 50 px scroller puts it 75 px from the start.
    const double start =
        std::clamp(static_cast<double>(getValue()), 0.0, 1.0) * (trackLength() - length);
    CRect r = getViewSize();
    if (direction_ == kVertical) {
        r.top += start;
        r.bottom = r.top + length;
    } else {
        r.left += start;
        r.right = r.left + length;
    }
    return r;
}

void CScrollbar::draw(CDrawContext* context)
{
    if (drawer_ != nullptr) {
        drawer_->drawScrollbarBackground(context, getViewSize(), direction_, this);
        drawer_->drawScrollbarScroller(context, getScrollerRect(), direction_, this);
    } else {
        context->setFillColor(backgroundColor_);
        context->drawRect(getViewSize(), kDrawFilled);
        context->setFillColor(scrollerColor_);
        context->drawRect(getScrollerRect(), kDrawFilled);
    }
    setDirty(false);
}

CMouseEventResult CScrollbar::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    const CRect scroller = getScrollerRect();
    const double along = direction_ == kVertical ? where.y : where.x;
    const double start = direction_ == kVertical ? scroller.top : scroller.left;
    const double free = trackLength() - scrollerLength();
    // With no free track there is nothing to scroll, so the click is taken and nothing else
    // happens.
    if (free <= 0)
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    if (scroller.pointInside(where)) {
        dragging_ = true;
        // This remembers where on the scroller the mouse grabbed, so a drag keeps that point under
        // the mouse. The edit opened next is closed in onMouseUp.
        grabOffset_ = along - start;
        beginEdit();
        return kMouseEventHandled;
    }
    // A click on the track moves by one visible page towards the click.
    const double end = direction_ == kVertical ? scroller.bottom : scroller.right;
    const double content =
        direction_ == kVertical ? scrollSize_.getHeight() : scrollSize_.getWidth();
    // The page is a fraction of the value range: visible 100 of content 400 gives a maximum scroll
    // of 300 and a page of 1/3. The floor of 1 keeps the division finite.
    const double maxScroll = std::max(1.0, content - visibleSize_);
    const double page = visibleSize_ / maxScroll;
    float value =
        getValue() + static_cast<float>(along < start ? -page : (along >= end ? page : 0));
    value = std::clamp(value, 0.f, 1.f);
    // The edit is opened and closed around this one change, and only when the clamped value
    // actually moves.
    if (value != getValue()) {
        beginEdit();
        setValue(value);
        valueChanged();
        endEdit();
        invalid();
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult CScrollbar::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!dragging_)
        return kMouseEventNotHandled;
    const double origin = direction_ == kVertical ? getViewSize().top : getViewSize().left;
    const double along = direction_ == kVertical ? where.y : where.x;
    const double free = trackLength() - scrollerLength();
    // This maps the scroller's start onto 0..1. With origin 0, grab offset 10 and free track 150,
    // a mouse at 85 gives (85 − 10) / 150 = 0.5.
    const float value =
        free > 0 ? std::clamp(static_cast<float>((along - grabOffset_ - origin) / free), 0.f, 1.f)
                 : 0.f;
    if (value != getValue()) {
        setValue(value);
        valueChanged();
        invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CScrollbar::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    if (!dragging_)
        return kMouseEventNotHandled;
    dragging_ = false;
    // This closes the edit opened on a scroller grab. Track clicks never set dragging_, so they do
    // not reach here.
    endEdit();
    return kMouseEventHandled;
}

void CScrollbar::onMouseWheelEvent(MouseWheelEvent& event)
{
    // Turning the wheel down (or right) scrolls towards the end.
    const double delta = direction_ == kVertical ? -event.deltaY : -event.deltaX;
    if (delta == 0)
        return;
    event.consumed = true;
    // One wheel unit moves the value by the wheel increment, and the zoom modifier makes the step
    // ten times finer.
    float step = getWheelInc() * static_cast<float>(delta);
    if (event.modifiers & kZoomModifier)
        step *= 0.1f;
    const float value = std::clamp(getValue() + step, 0.f, 1.f);
    if (value != getValue()) {
        setValue(value);
        valueChanged();
        invalid();
    }
}

// ---------------------------------------------------------------- CScrollView

CScrollView::CScrollView(const CRect& size, const CRect& containerSize, int32_t style,
                         CCoord scrollbarWidth, CBitmap* background)
    : CViewContainer(size),
      style_(style),
      scrollbarWidth_(scrollbarWidth),
      containerSize_(containerSize)
{
    if (background != nullptr)
        setBackground(background);
    const CRect local(0, 0, size.getWidth(), size.getHeight());
    // The content and the bars start with the full rectangle, and layout then trims the content
    // and places the bars.
    content_ = new CViewContainer(local);
    content_->setTransparency(true);
    // The base addView is called directly because this class's own addView sends views into the
    // content.
    CViewContainer::addView(content_);
    if (style_ & kVerticalScrollbar) {
        // The scroll view listens to its own bars, so their changes come back through
        // valueChanged.
        vsb_ = new CScrollbar(local, this, -1, CScrollbar::kVertical, containerSize_);
        CViewContainer::addView(vsb_);
    }
    if (style_ & kHorizontalScrollbar) {
        hsb_ = new CScrollbar(local, this, -1, CScrollbar::kHorizontal, containerSize_);
        CViewContainer::addView(hsb_);
    }
    layout();
}

CRect CScrollView::getVisibleClientRect() const
{
    CRect r(0, 0, getViewSize().getWidth(), getViewSize().getHeight());
    // Overlay bars lie over the content and take no space from it.
    if (!(style_ & kOverlayScrollbars)) {
        if (vsb_ != nullptr && vsb_->isVisible())
            r.right -= scrollbarWidth_;
        if (hsb_ != nullptr && hsb_->isVisible())
            r.bottom -= scrollbarWidth_;
    }
    return r;
}

void CScrollView::layout()
{
    const CRect local(0, 0, getViewSize().getWidth(), getViewSize().getHeight());
    // Auto-hide compares the content with the whole view size, not with the client rectangle left
    // after the other bar.
    if (style_ & kAutoHideScrollbars) {
        if (vsb_ != nullptr)
            vsb_->setVisible(containerSize_.getHeight() > local.getHeight());
        if (hsb_ != nullptr)
            hsb_->setVisible(containerSize_.getWidth() > local.getWidth());
    }
    // When both bars show, each stops one bar width short of the corner so that they do not
    // overlap.
    const bool both = vsb_ != nullptr && vsb_->isVisible() && hsb_ != nullptr && hsb_->isVisible();
    if (vsb_ != nullptr)
        vsb_->setViewSize(CRect(local.right - scrollbarWidth_, 0, local.right,
                                local.bottom - (both ? scrollbarWidth_ : 0)));
    if (hsb_ != nullptr)
        hsb_->setViewSize(CRect(0, local.bottom - scrollbarWidth_,
                                local.right - (both ? scrollbarWidth_ : 0), local.bottom));
    content_->setViewSize(getVisibleClientRect());
    // This re-clamps the current offset to the new limits and updates the bars.
    scrollTo(scrollOffset_);
}

void CScrollView::syncScrollbars()
{
    const CRect visible = getVisibleClientRect();
    // The scroll limits are content size minus visible size, never below zero.
    const double maxY = std::max(0.0, containerSize_.getHeight() - visible.getHeight());
    const double maxX = std::max(0.0, containerSize_.getWidth() - visible.getWidth());
    if (vsb_ != nullptr) {
        vsb_->setScrollSize(containerSize_);
        vsb_->setVisibleSize(visible.getHeight());
        // The value is the offset over the limit: offset 150 with limit 300 gives 0.5, and no room
        // to scroll gives 0.
        vsb_->setValue(maxY > 0 ? static_cast<float>(scrollOffset_.y / maxY) : 0.f);
        vsb_->invalid();
    }
    if (hsb_ != nullptr) {
        hsb_->setScrollSize(containerSize_);
        hsb_->setVisibleSize(visible.getWidth());
        hsb_->setValue(maxX > 0 ? static_cast<float>(scrollOffset_.x / maxX) : 0.f);
        hsb_->invalid();
    }
}

void CScrollView::scrollTo(const CPoint& offset)
{
    const CRect visible = getVisibleClientRect();
    const double maxY = std::max(0.0, containerSize_.getHeight() - visible.getHeight());
    const double maxX = std::max(0.0, containerSize_.getWidth() - visible.getWidth());
    // Whole pixels, so that the content is never drawn between pixels.
    const CPoint next(std::round(std::clamp(offset.x, 0.0, maxX)),
                      std::round(std::clamp(offset.y, 0.0, maxY)));
    // The delta is old minus new. Scrolling 20 px further down gives a y delta of −20, which moves
    // every child up by 20 px.
    const CPoint delta = scrollOffset_ - next;
    if (delta != CPoint(0, 0)) {
        // Children move with the content, so their rectangles stay in content coordinates.
        for (CView* child : content_->children()) {
            CRect r = child->getViewSize();
            r.offset(delta);
            CRect mouse = child->getMouseableArea();
            mouse.offset(delta);
            // Each child is moved without invalidating itself, and the content is invalidated once
            // below.
            child->setViewSize(r, false);
            child->setMouseableArea(mouse);
        }
        scrollOffset_ = next;
        content_->invalid();
    }
    // The bars are synced even when nothing moved, so new limits from layout reach them.
    syncScrollbars();
}

void CScrollView::setContainerSize(const CRect& size, bool keepVisibleArea)
{
    containerSize_ = size;
    layout();
    // layout has already clamped the old offset, and this step either keeps it or returns to the
    // top-left.
    scrollTo(keepVisibleArea ? scrollOffset_ : CPoint(0, 0));
    invalid();
}

void CScrollView::makeRectVisible(const CRect& rect)
{
    const CRect visible = getVisibleClientRect();
    CPoint offset = scrollOffset_;
    // A rect above the view aligns its top edge, and one below aligns its bottom edge. With a
    // visible height of 100 and offset 0, a rect spanning 150..180 gives offset 80.
    if (rect.top < offset.y)
        offset.y = rect.top;
    else if (rect.bottom > offset.y + visible.getHeight())
        offset.y = rect.bottom - visible.getHeight();
    if (rect.left < offset.x)
        offset.x = rect.left;
    else if (rect.right > offset.x + visible.getWidth())
        offset.x = rect.right - visible.getWidth();
    scrollTo(offset);
}

bool CScrollView::addView(CView* view)
{
    return addView(view, nullptr);
}

bool CScrollView::addView(CView* view, CView* before)
{
    // A null view, or one that already has a parent, is refused.
    if (view == nullptr || view->getParentView() != nullptr)
        return false;
    // Rectangles are given unscrolled; place the view where the content currently is.
    CRect r = view->getViewSize();
    // The view is shifted by minus the offset. With the content scrolled 50 px down, a view given
    // at y 120 is placed at 70, matching children that scrollTo has already moved.
    r.offsetInverse(scrollOffset_);
    CRect mouse = view->getMouseableArea();
    mouse.offsetInverse(scrollOffset_);
    view->setViewSize(r, false);
    view->setMouseableArea(mouse);
    return content_->addView(view, before);
}

bool CScrollView::removeView(CView* view, bool withForget)
{
    return content_->removeView(view, withForget);
}

bool CScrollView::removeAll(bool withForget)
{
    return content_->removeAll(withForget);
}

bool CScrollView::isChild(const CView* view) const
{
    return content_->isChild(view);
}

uint32_t CScrollView::getNbViews() const
{
    return content_->getNbViews();
}

CView* CScrollView::getView(uint32_t index) const
{
    return content_->getView(index);
}

bool CScrollView::changeViewZOrder(CView* view, uint32_t newIndex)
{
    return content_->changeViewZOrder(view, newIndex);
}

void CScrollView::onMouseWheelEvent(MouseWheelEvent& event)
{
    // Vertical wheel movement goes to the vertical bar. The horizontal bar gets the event only
    // when there is no y delta or no visible vertical bar.
    if (event.deltaY != 0 && vsb_ != nullptr && vsb_->isVisible())
        vsb_->onMouseWheelEvent(event);
    else if (event.deltaX != 0 && hsb_ != nullptr && hsb_->isVisible())
        hsb_->onMouseWheelEvent(event);
}

void CScrollView::valueChanged(CControl* control)
{
    const CRect visible = getVisibleClientRect();
    CPoint offset = scrollOffset_;
    // The bar value times the scroll limit gives the pixel offset: value 0.5 with content 400 and
    // visible 100 gives 150. Controls other than the two bars are ignored.
    if (control == vsb_)
        offset.y =
            vsb_->getValue() * std::max(0.0, containerSize_.getHeight() - visible.getHeight());
    else if (control == hsb_)
        offset.x = hsb_->getValue() * std::max(0.0, containerSize_.getWidth() - visible.getWidth());
    else
        return;
    scrollTo(offset);
}

void CScrollView::onFocusViewChanged(CFrame* frame, CView* newFocus, CView* oldFocus)
{
    if (newFocus == nullptr || !(style_ & kFollowFocusView))
        return;
    bool inside = false;
    // Only focus views somewhere inside the content are followed, found by walking up the parents
    // to the content container.
    for (const CView* v = newFocus->getParentView(); v != nullptr; v = v->getParentView()) {
        if (v == content_) {
            inside = true;
            break;
        }
    }
    if (!inside)
        return;
    CPoint topLeft = newFocus->getViewSize().getTopLeft();
    // The top-left is converted from the parent's coordinates through the frame into the
    // content's, which also works for views nested deeper in the content.
    newFocus->getParentView()->localToFrame(topLeft);
    content_->frameToLocal(topLeft);
    CRect r(topLeft, newFocus->getViewSize().getSize());
    // Adding the offset turns the on-screen position into unscrolled content coordinates, which
    // makeRectVisible expects.
    r.offset(scrollOffset_);
    makeRectVisible(r);
}

void CScrollView::setViewSize(const CRect& rect, bool invalid)
{
    CViewContainer::setViewSize(rect, invalid);
    // Layout is skipped while content_ has not yet been created.
    if (content_ != nullptr)
        layout();
}

bool CScrollView::attached(CView* parent)
{
    if (!CViewContainer::attached(parent))
        return false;
    if (style_ & kFollowFocusView) {
        // The frame is kept so that removed unregisters from the same frame it registered with.
        observedFrame_ = getFrame();
        if (observedFrame_ != nullptr)
            observedFrame_->registerFocusViewObserver(this);
    }
    return true;
}

bool CScrollView::removed(CView* parent)
{
    if (observedFrame_ != nullptr) {
        observedFrame_->unregisterFocusViewObserver(this);
        observedFrame_ = nullptr;
    }
    return CViewContainer::removed(parent);
}

}  // namespace bf
