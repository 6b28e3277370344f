/*
 * A scroll view whose vertical scrollbar draws through a drawer owned by the view. The drawer
 * paints the background from an optional bitmap and the scroller as a filled, stroked rectangle
 * centred across the bar. fitToChildren scrolls to the top and sizes the container to the widest
 * child and the summed child heights. setScrollbarImage swaps the drawer's bitmap.
 */
#include "gui/widgets/ScrollView1.h"

#include "gui/toolkit/DrawContext.h"

#include <algorithm>

namespace bf {

namespace {
// Room below the last child of a fitted list.
constexpr CCoord kFitMargin = 6;
}  // namespace

void CScrollBarDrawer1::drawScrollbarBackground(CDrawContext* context, const CRect& size,
                                                int32_t direction, CScrollbar* bar)
{
    if (image)
        image->draw(context, size, imageOffset, 1.f);
}

void CScrollBarDrawer1::drawScrollbarScroller(CDrawContext* context, const CRect& size,
                                              int32_t direction, CScrollbar* bar)
{
    // The scroller is centred across the bar: scrollerWidth 7 gives half = 3, so a 6 px wide
    // scroller.
    const int32_t half = scrollerWidth / 2;
    const CCoord centre = (size.left + size.right) / 2;
    const CRect scroller(centre - half, size.top, centre + half, size.bottom);
    context->setLineWidth(1);
    context->setFillColor(fillColor);
    context->setFrameColor(frameColor);
    context->drawRect(scroller, kDrawFilledAndStroked);
}

CScrollView1::CScrollView1(const CRect& size, const CRect& containerSize, int32_t style,
                           CCoord scrollbarWidth, CBitmap* background)
    : CScrollView(size, containerSize, style, scrollbarWidth, background)
{
    if (CScrollbar* bar = getVerticalScrollbar()) {
        bar->setDrawer(&drawer_);
        // Sets the vertical scrollbar's wheel increment to 0.1.
        bar->setWheelInc(0.1f);
    }
}

CScrollView1::~CScrollView1()
{
    // The scrollbar may outlive this view while someone else holds it.
    if (CScrollbar* bar = getVerticalScrollbar())
        bar->setDrawer(nullptr);
}

void CScrollView1::fitToChildren()
{
    // Goes back to the top, keeping the horizontal offset, before the container size changes.
    scrollTo(CPoint(getScrollOffset().x, 0));
    CCoord width = 0;
    CCoord height = 0;
    // Width is the widest child and height the sum of all children, which fits a vertical stack:
    // children 30 and 40 tall give a container 76 tall.
    for (uint32_t i = 0; i < getNbViews(); ++i) {
        if (const CView* child = getView(i)) {
            width = std::max(width, child->getWidth());
            height += child->getHeight();
        }
    }
    setContainerSize(CRect(0, 0, width, height + kFitMargin), false);
}

void CScrollView1::setScrollbarImage(CBitmap* bitmap, const CPoint& offset)
{
    drawer_.image = bitmap;
    drawer_.imageOffset = offset;
    // Repaints the bar so the new image shows.
    if (CScrollbar* bar = getVerticalScrollbar())
        bar->invalid();
}

}  // namespace bf
