#pragma once
// CScrollView: shows a part of a larger content area (the container size) and scrolls it with
// scrollbars and the mouse wheel. Views added to a scroll view go into its content; their
// rectangles are relative to the content's top-left corner when the view is not scrolled.
//
// Style bits (CScrollView::CScrollViewStyle): kVerticalScrollbar, kHorizontalScrollbar,
// kDontDrawFrame, kAutoDragScrolling, kOverlayScrollbars (the bars lie over the content
// instead of beside it), kFollowFocusView (the focus view is scrolled into sight),
// kAutoHideScrollbars (bars are hidden while the content fits). For example 66 is a vertical
// scrollbar that follows the focus view.
//
// Thread: MT only.
#include "gui/toolkit/Control.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/ViewContainer.h"

namespace bf {

class CScrollbar;

// Draws a scrollbar in place of its default look.
class IScrollbarDrawer
{
public:
    virtual ~IScrollbarDrawer() = default;
    virtual void drawScrollbarBackground(CDrawContext* context, const CRect& size,
                                         int32_t direction, CScrollbar* bar) = 0;
    virtual void drawScrollbarScroller(CDrawContext* context, const CRect& size, int32_t direction,
                                       CScrollbar* bar) = 0;
};

// A scrollbar: its value 0..1 is the scroll position.
class CScrollbar : public CControl
{
public:
    enum ScrollbarDirection
    {
        kHorizontal,
        kVertical,
    };

    CScrollbar(const CRect& size, IControlListener* listener, int32_t tag,
               ScrollbarDirection direction, const CRect& scrollSize);

    ScrollbarDirection getDirection() const { return direction_; }
    // The content size and the visible part of it (the scroller's share of the track).
    void setScrollSize(const CRect& size);
    const CRect& getScrollSize() const { return scrollSize_; }
    void setVisibleSize(CCoord size);
    // The scroller's rectangle in the parent's coordinates.
    CRect getScrollerRect() const;
    void setDrawer(IScrollbarDrawer* drawer) { drawer_ = drawer; }
    IScrollbarDrawer* getDrawer() const { return drawer_; }
    void setScrollerColor(const CColor& color) { scrollerColor_ = color; }
    void setBackgroundColor(const CColor& color) { backgroundColor_ = color; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    void onMouseWheelEvent(MouseWheelEvent& event) override;

private:
    double trackLength() const;
    double scrollerLength() const;

    ScrollbarDirection direction_;
    CRect scrollSize_;
    CCoord visibleSize_ = 0;
    IScrollbarDrawer* drawer_ = nullptr;
    CColor scrollerColor_{90, 90, 90, 255};
    CColor backgroundColor_{30, 30, 30, 255};
    bool dragging_ = false;
    double grabOffset_ = 0;
};

class CScrollView : public CViewContainer, public IControlListener, public IFocusViewObserver
{
public:
    enum CScrollViewStyle : int32_t
    {
        kVerticalScrollbar = 1 << 1,
        kHorizontalScrollbar = 1 << 2,
        kDontDrawFrame = 1 << 3,
        kAutoDragScrolling = 1 << 4,
        kOverlayScrollbars = 1 << 5,
        kFollowFocusView = 1 << 6,
        kAutoHideScrollbars = 1 << 7,
    };

    CScrollView(const CRect& size, const CRect& containerSize, int32_t style,
                CCoord scrollbarWidth = 16, CBitmap* background = nullptr);

    int32_t getStyle() const { return style_; }
    // The content area; with keepVisibleArea the scroll position stays (clamped), otherwise it
    // returns to the top-left.
    virtual void setContainerSize(const CRect& size, bool keepVisibleArea = false);
    const CRect& getContainerSize() const { return containerSize_; }
    CScrollbar* getVerticalScrollbar() const { return vsb_; }
    CScrollbar* getHorizontalScrollbar() const { return hsb_; }
    // How far the content is scrolled (positive: content moved up or left).
    CPoint getScrollOffset() const { return scrollOffset_; }
    void scrollTo(const CPoint& offset);
    void resetScrollOffset() { scrollTo(CPoint(0, 0)); }
    // Scrolls as little as possible so that `rect` (content coordinates) is visible.
    void makeRectVisible(const CRect& rect);
    // The visible part of the view for the content (its rectangle less the scrollbars), in
    // the scroll view's own coordinates.
    CRect getVisibleClientRect() const;

    // Children go into the content.
    bool addView(CView* view) override;
    bool addView(CView* view, CView* before) override;
    bool removeView(CView* view, bool withForget = true) override;
    bool removeAll(bool withForget = true) override;
    bool isChild(const CView* view) const override;
    uint32_t getNbViews() const override;
    CView* getView(uint32_t index) const override;
    bool changeViewZOrder(CView* view, uint32_t newIndex) override;
    CViewContainer* getContentContainer() const { return content_; }

    void onMouseWheelEvent(MouseWheelEvent& event) override;
    void valueChanged(CControl* control) override;
    void onFocusViewChanged(CFrame* frame, CView* newFocus, CView* oldFocus) override;
    void setViewSize(const CRect& rect, bool invalid = true) override;
    bool attached(CView* parent) override;
    bool removed(CView* parent) override;

private:
    void layout();
    void syncScrollbars();

    int32_t style_;
    CCoord scrollbarWidth_;
    CRect containerSize_;
    CPoint scrollOffset_;
    CViewContainer* content_ = nullptr;
    CScrollbar* vsb_ = nullptr;
    CScrollbar* hsb_ = nullptr;
    CFrame* observedFrame_ = nullptr;
};

}  // namespace bf
