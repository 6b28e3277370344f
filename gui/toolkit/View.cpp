/*
 * Holds the base view's state and the path its redraw requests take. Setters return early when the
 * value is unchanged and invalidate only on a change. invalidRect passes rectangles to the parent
 * container's invalidChildRect, so nothing is requested while the view is hidden, detached or
 * under a parent that is not a container. attached() and removed() set the flag that both
 * invalidRect() and getFrame() check.
 */
#include "gui/toolkit/View.h"

#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/ViewContainer.h"

namespace bf {

CView::CView(const CRect& size) : size_(size), mouseableArea_(size) {}

CView::~CView() = default;

void CView::setViewSize(const CRect& rect, bool invalid)
{
    if (rect == size_)
        return;
    // The old area is invalidated before the change, so the region the view leaves is redrawn too.
    if (invalid)
        invalidRect(size_);
    // A mouseable area equal to the view follows it; another one keeps its offset.
    if (mouseableArea_ == size_)
        mouseableArea_ = rect;
    else
        mouseableArea_.offset(rect.left - size_.left, rect.top - size_.top);
    // size_ changes only after the mouseable area, because both the comparison and the offset read
    // the old rectangle. For example, an area (0,0,10,10) in a view (0,0,20,20) moved to
    // (5,5,25,25) becomes (5,5,15,15).
    size_ = rect;
    if (invalid)
        invalidRect(size_);
}

CPoint& CView::localToFrame(CPoint& point) const
{
    if (parent_ != nullptr)
        return parent_->localToFrame(point);
    return point;
}

CPoint& CView::frameToLocal(CPoint& point) const
{
    if (parent_ != nullptr)
        return parent_->frameToLocal(point);
    return point;
}

void CView::setVisible(bool state)
{
    if (visible_ == state)
        return;
    // Hiding invalidates while the view is still visible, and showing invalidates after the flag
    // is set, because invalidRect ignores hidden views.
    if (!state)
        invalidRect(size_);
    visible_ = state;
    if (state)
        invalidRect(size_);
}

void CView::setTransparency(bool state)
{
    if (transparent_ == state)
        return;
    transparent_ = state;
    invalid();
}

void CView::setAlphaValue(float alpha)
{
    // Out-of-range values are clamped first, so 1.5 is stored as 1 and a repeat of it does
    // nothing.
    alpha = alpha < 0.f ? 0.f : (alpha > 1.f ? 1.f : alpha);
    if (alpha == alpha_)
        return;
    alpha_ = alpha;
    invalid();
}

void CView::setBackground(CBitmap* background)
{
    background_ = background;
    invalid();
}

void CView::setDirty(bool state)
{
    dirty_ = state;
    if (state)
        invalid();
}

void CView::invalidRect(const CRect& rect)
{
    if (!attached_ || parent_ == nullptr || !visible_)
        return;
    if (CViewContainer* container = parent_->asViewContainer())
        container->invalidChildRect(rect);
}

void CView::draw(CDrawContext* context)
{
    if (background_)
        background_->draw(context, size_);
    dirty_ = false;
}

void CView::drawRect(CDrawContext* context, const CRect& updateRect)
{
    // Only the overlap of the view and the update rectangle is drawn, and the saved state keeps
    // that clip from reaching later views.
    CRect clip = size_;
    clip.bound(updateRect);
    if (clip.isEmpty())
        return;
    context->saveGlobalState();
    context->setClipRect(clip);
    draw(context);
    context->restoreGlobalState();
}

bool CView::hitTest(const CPoint& where, const CButtonState& buttons)
{
    return mouseableArea_.pointInside(where);
}

CMouseEventResult CView::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseEntered(CPoint& where, const CButtonState& buttons)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseExited(CPoint& where, const CButtonState& buttons)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseCancel()
{
    return kMouseEventNotImplemented;
}

void CView::doDrag(IDataPackage* source, DragEndedCallback done)
{
    CFrame* frame = getFrame();
    // Without a frame or a source, the callback still learns of the failure, at once.
    if (frame == nullptr || source == nullptr) {
        if (done)
            done(kDragError);
        return;
    }
    frame->doDrag(source, std::move(done));
}

bool CView::attached(CView* parent)
{
    // A second attach fails and leaves the first parent in place.
    if (attached_)
        return false;
    parent_ = parent;
    attached_ = true;
    return true;
}

bool CView::removed(CView* parent)
{
    if (!attached_)
        return false;
    // The frame is told before attached_ is cleared, since getFrame() returns null once it is.
    if (CFrame* frame = getFrame())
        frame->onViewRemoved(this);
    attached_ = false;
    return true;
}

CFrame* CView::getFrame() const
{
    if (!attached_)
        return nullptr;
    const CView* view = this;
    while (view->parent_ != nullptr)
        view = view->parent_;
    // The root of the parent chain is returned only when it is a CFrame; otherwise the result is
    // null.
    return dynamic_cast<CFrame*>(const_cast<CView*>(view));
}

}  // namespace bf
