#pragma once
// CView: the base of everything on screen. A view has a rectangle in its parent's coordinates
// (its "view size"), a mouseable area (by default the same), visibility, mouse enabling,
// transparency and an alpha value. Mouse handlers receive points in the parent's coordinates
// too, so a view compares them with its own rectangle directly.
//
// Views are reference counted (CBaseObject). A view belongs to at most one container; it is
// "attached" while that chain of containers ends in a CFrame.
//
// Thread: MT only.
#include "gui/toolkit/Base.h"
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/DragAndDrop.h"
#include "gui/toolkit/Events.h"
#include "gui/toolkit/Geometry.h"

namespace bf {

class CDrawContext;
class CFrame;
class CViewContainer;

class CView : public CBaseObject
{
public:
    explicit CView(const CRect& size);
    ~CView() override;

    // --- geometry
    const CRect& getViewSize() const { return size_; }
    // Moves or resizes the view; the mouseable area follows. Invalidates the old and new area
    // when `invalid` is set.
    virtual void setViewSize(const CRect& rect, bool invalid = true);
    const CRect& getMouseableArea() const { return mouseableArea_; }
    virtual void setMouseableArea(const CRect& rect) { mouseableArea_ = rect; }
    CCoord getWidth() const { return size_.getWidth(); }
    CCoord getHeight() const { return size_.getHeight(); }

    // Converts a point between this view's own coordinates and the frame's. A plain view's
    // own coordinates are its parent's; a container's are those of its children.
    virtual CPoint& localToFrame(CPoint& point) const;
    virtual CPoint& frameToLocal(CPoint& point) const;

    // --- state
    virtual void setVisible(bool state);
    bool isVisible() const { return visible_; }
    virtual void setMouseEnabled(bool state) { mouseEnabled_ = state; }
    bool getMouseEnabled() const { return mouseEnabled_; }
    // A transparent view draws no background of its own.
    virtual void setTransparency(bool state);
    bool getTransparency() const { return transparent_; }
    // 0 (invisible) .. 1 (opaque); multiplies the alpha of everything the view draws.
    virtual void setAlphaValue(float alpha);
    float getAlphaValue() const { return alpha_; }
    virtual void setBackground(CBitmap* background);
    CBitmap* getBackground() const { return background_.get(); }

    // --- drawing
    // Marks the view as needing a redraw; true also invalidates its area.
    virtual void setDirty(bool state = true);
    virtual bool isDirty() const { return dirty_; }
    // Asks for the view's rectangle to be redrawn.
    virtual void invalid() { invalidRect(size_); }
    // Asks for `rect` (in the parent's coordinates) to be redrawn; nothing while detached.
    virtual void invalidRect(const CRect& rect);
    virtual void draw(CDrawContext* context);
    // Draws the part of the view inside `updateRect` (parent coordinates); calls draw().
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);

    // --- mouse (points in the parent's coordinates)
    virtual bool hitTest(const CPoint& where, const CButtonState& buttons = 0);
    virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons);
    // The gesture of the mouse-down view ended without a mouse up (modal view, removal, grab
    // loss).
    virtual CMouseEventResult onMouseCancel();
    virtual void onMouseWheelEvent(MouseWheelEvent& event) {}

    // --- keyboard and focus
    // Return 1 when the key was used, -1 when not.
    virtual int32_t onKeyDown(VstKeyCode& key) { return -1; }
    virtual int32_t onKeyUp(VstKeyCode& key) { return -1; }
    virtual bool wantsFocus() const { return wantsFocus_; }
    void setWantsFocus(bool state) { wantsFocus_ = state; }
    virtual void takeFocus() {}
    virtual void looseFocus() {}

    // --- drag and drop
    void setDropTarget(const SharedPointer<IDropTarget>& target) { dropTarget_ = target; }
    virtual SharedPointer<IDropTarget> getDropTarget() { return dropTarget_; }
    // Starts a drag of `source` out of this view (or onto other views of the frame); `done`
    // learns how it ended (CFrame::doDrag), kDragError at once when the view is not attached
    // to an open frame.
    void doDrag(IDataPackage* source, DragEndedCallback done = {});

    // --- hierarchy
    // Called by the container when the view joins or leaves an attached hierarchy.
    virtual bool attached(CView* parent);
    virtual bool removed(CView* parent);
    bool isAttached() const { return attached_; }
    CView* getParentView() const { return parent_; }
    // The frame this view is attached to, or null.
    CFrame* getFrame() const;
    virtual CViewContainer* asViewContainer() { return nullptr; }
    // A copy for duplicating views; null when the class does not support copying.
    virtual CView* newCopy() const { return nullptr; }

private:
    friend class CViewContainer;
    CRect size_;
    CRect mouseableArea_;
    CView* parent_ = nullptr;
    SharedPointer<CBitmap> background_;
    SharedPointer<IDropTarget> dropTarget_;
    float alpha_ = 1.f;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    bool transparent_ = false;
    bool dirty_ = false;
    bool attached_ = false;
    bool wantsFocus_ = false;
};

}  // namespace bf
