#pragma once
// CScrollView1: the frame of the editor's scrolling lists. Its vertical scrollbar is drawn by
// a CScrollBarDrawer1 (an optional picture behind a thin bar) and moves by a tenth of the
// range per wheel notch.
//
// Thread: MT only.
#include "gui/toolkit/ScrollView.h"

namespace bf {

class CScrollBarDrawer1 : public IScrollbarDrawer
{
public:
    // Background: `image` (when set) drawn into the scrollbar from `imageOffset`.
    void drawScrollbarBackground(CDrawContext* context, const CRect& size, int32_t direction,
                                 CScrollbar* bar) override;
    // Scroller: a bar scrollerWidth pixels wide (whole half-widths on each side of the
    // centre), the scroller's full height, filled and framed 1 pixel wide.
    void drawScrollbarScroller(CDrawContext* context, const CRect& size, int32_t direction,
                               CScrollbar* bar) override;

    SharedPointer<CBitmap> image;
    CPoint imageOffset;
    int32_t scrollerWidth = 6;  // pixels
    CColor frameColor = kWhiteCColor;
    CColor fillColor = kWhiteCColor;
};

class CScrollView1 : public CScrollView
{
public:
    // As CScrollView's (style: CScrollView::CScrollViewStyle bits; scrollbar width in pixels).
    CScrollView1(const CRect& size, const CRect& containerSize, int32_t style,
                 CCoord scrollbarWidth, CBitmap* background);
    ~CScrollView1() override;

    // Scrolls to the top and sizes the content to its children stacked: the widest child's
    // width × the sum of their heights + 6.
    void fitToChildren();
    // The picture behind the vertical scrollbar, read from `offset`.
    void setScrollbarImage(CBitmap* bitmap, const CPoint& offset);
    CScrollBarDrawer1& getScrollbarDrawer() { return drawer_; }

private:
    CScrollBarDrawer1 drawer_;
};

}  // namespace bf
