/*
 * Keeps an ordered vector of child pointers, each holding one reference owned by the container,
 * and passes attach, remove, dirty state and invalidation through it. Insertion sets the child's
 * parent and attaches the child when the container is attached. Removal goes through childRemoved,
 * which detaches the child and clears its parent, and is followed by an optional forget(). Drawing
 * clips to the container, paints the background unless the container is transparent, then draws
 * the children under a translation to the container's top-left corner.
 */
#include "gui/toolkit/ViewContainer.h"

#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"

#include <algorithm>

namespace bf {

CViewContainer::CViewContainer(const CRect& size) : CView(size) {}

CViewContainer::~CViewContainer()
{
    // Children still here belong to the container: drop its references.
    std::vector<CView*> children;
    // Swapping first leaves children_ empty while references are dropped. Clearing parent_ stops a
    // child that lives on from pointing at this container.
    children.swap(children_);
    for (CView* child : children) {
        child->parent_ = nullptr;
        child->forget();
    }
}

bool CViewContainer::addView(CView* view)
{
    return insertChild(view, nullptr);
}

bool CViewContainer::addView(CView* view, CView* before)
{
    return insertChild(view, before);
}

bool CViewContainer::insertChild(CView* view, CView* before)
{
    // A view already in some container, this one included, is refused, as are null and the
    // container itself.
    if (view == nullptr || view->parent_ != nullptr || view == this)
        return false;
    // A null or unknown `before` gives end(), which appends the view on top.
    auto it = std::find(children_.begin(), children_.end(), before);
    children_.insert(it, view);
    view->parent_ = this;
    if (isAttached())
        view->attached(this);
    // The child is invalidated after its parent is set, so the request can travel up through this
    // container.
    view->invalid();
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget)
{
    auto it = std::find(children_.begin(), children_.end(), view);
    if (it == children_.end())
        return false;
    // The child is invalidated while it is still a child, so its area reaches the frame before it
    // goes.
    view->invalid();
    children_.erase(it);
    childRemoved(view);
    if (withForget)
        view->forget();
    return true;
}

bool CViewContainer::removeAll(bool withForget)
{
    invalid();
    std::vector<CView*> children;
    children.swap(children_);
    for (CView* child : children) {
        childRemoved(child);
        if (withForget)
            child->forget();
    }
    return true;
}

void CViewContainer::childRemoved(CView* view)
{
    // The parent link is cleared after removed(), so the child can still find its frame during
    // that call.
    if (view->isAttached())
        view->removed(this);
    view->parent_ = nullptr;
}

bool CViewContainer::isChild(const CView* view) const
{
    return std::find(children_.begin(), children_.end(), view) != children_.end();
}

CView* CViewContainer::getView(uint32_t index) const
{
    return index < children_.size() ? children_[index] : nullptr;
}

bool CViewContainer::changeViewZOrder(CView* view, uint32_t newIndex)
{
    auto it = std::find(children_.begin(), children_.end(), view);
    if (it == children_.end())
        return false;
    children_.erase(it);
    // The index is clamped after the erase: with three children, index 10 becomes 2, the top.
    newIndex = std::min<uint32_t>(newIndex, static_cast<uint32_t>(children_.size()));
    children_.insert(children_.begin() + newIndex, view);
    view->invalid();
    return true;
}

CView* CViewContainer::getViewAt(const CPoint& where) const
{
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        // Reverse order finds the topmost child first. The test uses the view rectangle, not the
        // mouseable area or mouse enabling.
        if ((*it)->isVisible() && (*it)->getViewSize().pointInside(where))
            return *it;
    }
    return nullptr;
}

void CViewContainer::setBackgroundColor(const CColor& color)
{
    if (color == backgroundColor_)
        return;
    backgroundColor_ = color;
    invalid();
}

void CViewContainer::setDirty(bool state)
{
    CView::setDirty(state);
    for (CView* child : children_)
        child->setDirty(state);
}

bool CViewContainer::isDirty() const
{
    if (CView::isDirty())
        return true;
    // Unlike setDirty, which reaches every child, only visible children count here.
    return std::any_of(children_.begin(), children_.end(),
                       [](const CView* child) { return child->isVisible() && child->isDirty(); });
}

void CViewContainer::invalidChildRect(const CRect& rect)
{
    CRect r = rect;
    // Child coordinates become the parent's and are clipped to the container: a child rectangle
    // (0,0,20,20) in a container at (100,50) becomes (100,50,120,70).
    r.offset(childOrigin());
    r.bound(getViewSize());
    if (!r.isEmpty())
        CView::invalidRect(r);
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& rect)
{
    // An empty picture (missing resource) leaves the background colour showing.
    CBitmap* background = getBackground();
    if (background != nullptr && background->isLoaded()) {
        background->draw(context, rect, backgroundOffset_);
    } else if (backgroundColor_.alpha > 0) {
        context->setFillColor(backgroundColor_);
        context->drawRect(rect, kDrawFilled);
    }
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect)
{
    CRect clip = getViewSize();
    clip.bound(updateRect);
    if (clip.isEmpty())
        return;
    context->saveGlobalState();
    context->setClipRect(clip);
    // The background is painted before the translation, so it uses the container's rectangle in
    // parent coordinates.
    if (!getTransparency())
        drawBackgroundRect(context, getViewSize());
    const CPoint origin = childOrigin();
    {
        CDrawContext::Transform offset(*context,
                                       CGraphicsTransform().translate(origin.x, origin.y));
        CRect local = clip;
        // The clip is moved into child coordinates, which the children compare their own
        // rectangles with.
        local.offsetInverse(origin);
        // A child may remove itself or others while drawing: walk a snapshot.
        const std::vector<CView*> children = children_;
        for (CView* child : children) {
            if (!child->isVisible() || child->getAlphaValue() <= 0.f)
                continue;
            if (!child->getViewSize().rectOverlap(local))
                continue;
            const float alpha = context->getGlobalAlpha();
            // Alphas multiply down the tree: a child at 0.5 inside a pass at 0.5 draws at 0.25.
            // The previous value is restored after each child.
            context->setGlobalAlpha(alpha * child->getAlphaValue());
            child->drawRect(context, local);
            context->setGlobalAlpha(alpha);
        }
    }
    context->restoreGlobalState();
    // The base setDirty is called so that only this container's flag is cleared, not every
    // child's.
    CView::setDirty(false);
}

CPoint& CViewContainer::localToFrame(CPoint& point) const
{
    // Own coordinates gain the container's origin before the parent adds its own; frameToLocal
    // undoes the same steps in reverse order.
    point.offset(childOrigin());
    return CView::localToFrame(point);
}

CPoint& CViewContainer::frameToLocal(CPoint& point) const
{
    CView::frameToLocal(point);
    return point.offsetInverse(childOrigin());
}

bool CViewContainer::attached(CView* parent)
{
    // Children are attached only when the container itself is newly attached.
    if (!CView::attached(parent))
        return false;
    for (CView* child : children_)
        child->attached(this);
    return true;
}

bool CViewContainer::removed(CView* parent)
{
    if (!isAttached())
        return false;
    // Children are removed first, while this container is still attached and can reach the frame.
    for (CView* child : children_)
        child->removed(this);
    return CView::removed(parent);
}

}  // namespace bf
