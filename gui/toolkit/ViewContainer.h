#pragma once
// CViewContainer: a view holding child views in its own coordinate system (children's
// rectangles are relative to the container's top-left corner). Children are drawn in order,
// so later children lie above earlier ones; the mouse reaches the topmost child first.
//
// Ownership: addView takes over the caller's reference to the child; removeView(view, true)
// and removeAll(true) drop it (withForget false hands it back to the caller instead).
//
// Thread: MT only.
#include "gui/toolkit/Color.h"
#include "gui/toolkit/View.h"

#include <cstdint>
#include <vector>

namespace bf {

class CViewContainer : public CView
{
public:
    explicit CViewContainer(const CRect& size);
    ~CViewContainer() override;

    // False when `view` is null or already has a parent.
    virtual bool addView(CView* view);
    // Inserts below `before` (at the end when `before` is not a child).
    virtual bool addView(CView* view, CView* before);
    virtual bool removeView(CView* view, bool withForget = true);
    virtual bool removeAll(bool withForget = true);
    virtual bool isChild(const CView* view) const;
    virtual uint32_t getNbViews() const { return static_cast<uint32_t>(children_.size()); }
    virtual CView* getView(uint32_t index) const;
    // Moves a child to position `newIndex` of the drawing order (clamped).
    virtual bool changeViewZOrder(CView* view, uint32_t newIndex);
    bool hasChildren() const { return !children_.empty(); }

    // The topmost visible child whose rectangle holds `where` (container coordinates).
    CView* getViewAt(const CPoint& where) const;

    void setBackgroundColor(const CColor& color);
    const CColor& getBackgroundColor() const { return backgroundColor_; }
    // Source offset of the background picture.
    void setBackgroundOffset(const CPoint& offset) { backgroundOffset_ = offset; }
    const CPoint& getBackgroundOffset() const { return backgroundOffset_; }

    // Marks the container and all its children dirty (or clean).
    void setDirty(bool state = true) override;
    bool isDirty() const override;
    // Asks for `rect` (in this container's own coordinates) to be redrawn; nothing while the
    // container is hidden or detached.
    virtual void invalidChildRect(const CRect& rect);
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    // Draws the background picture or colour into `rect` (container's own rectangle).
    virtual void drawBackgroundRect(CDrawContext* context, const CRect& rect);

    CPoint& localToFrame(CPoint& point) const override;
    CPoint& frameToLocal(CPoint& point) const override;

    bool attached(CView* parent) override;
    bool removed(CView* parent) override;
    CViewContainer* asViewContainer() override { return this; }

    // Children in drawing order.
    const std::vector<CView*>& children() const { return children_; }

private:
    // Offset of the children's coordinate system relative to the parent's.
    CPoint childOrigin() const { return getViewSize().getTopLeft(); }

    bool insertChild(CView* view, CView* before);
    void childRemoved(CView* view);

    std::vector<CView*> children_;
    CColor backgroundColor_ = kBlackCColor;
    CPoint backgroundOffset_;
};

}  // namespace bf
