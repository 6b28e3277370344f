// The scroll view: style bits, wheel and scrollbar scrolling, content coordinates.
#include "ToolkitSupport.h"
#include "gui/toolkit/ScrollView.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace bf::test {
namespace {

using Log = std::vector<std::string>;

// A 100 × 100 scroll view at (10, 10) whose content is 84 wide (100 minus the 16-wide scrollbar)
// and 200 high.
class ScrollView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 100 high, ten rows of 20 in the content: 100 pixels to scroll.
        scroll = window.add(
            new CScrollView(CRect(10, 10, 110, 110), CRect(0, 0, 84, 200),
                            CScrollView::kVerticalScrollbar | CScrollView::kFollowFocusView, 16));
        for (int i = 0; i < 10; ++i)
            rows.push_back(window.add(
                new LogView(CRect(0, i * 20, 84, i * 20 + 20), "row" + std::to_string(i), log),
                scroll));
        // The rows let wheel events pass so that they reach the scroll view.
        for (LogView* row : rows)
            row->consumeWheel = false;
    }

    HeadlessWindow window{200, 200};
    CScrollView* scroll = nullptr;
    std::vector<LogView*> rows;
    Log log;
};

TEST_F(ScrollView, StyleSixtySixHasOnlyAVerticalScrollbar)
{
    auto view = makeOwned<CScrollView>(CRect(0, 0, 100, 100), CRect(0, 0, 100, 300), 66, 16);
    EXPECT_NE(view->getVerticalScrollbar(), nullptr);
    EXPECT_EQ(view->getHorizontalScrollbar(), nullptr);
    // The visible client rectangle loses the 16-wide scrollbar: 100 − 16 = 84.
    EXPECT_EQ(view->getVisibleClientRect(), CRect(0, 0, 84, 100));
}

TEST_F(ScrollView, WheelScrollsTheContentAndClicksFollowIt)
{
    scroll->getVerticalScrollbar()->setWheelInc(0.1f);
    window.host->wheel(CPoint(50, 50), 0, -3);  // three notches down: 30 % of 100 pixels
    EXPECT_EQ(scroll->getScrollOffset(), CPoint(0, 30));
    // Row 2 starts at content y 40; after scrolling by 30 it starts at 10.
    EXPECT_EQ(rows[2]->getViewSize().top, 10);

    log.clear();
    window.host->click(CPoint(20, 15));  // content y 5 + 30 = 35: row 1
    EXPECT_NE(std::find(log.begin(), log.end(), "row1 down 10,5"), log.end());

    window.host->wheel(CPoint(50, 50), 0, -20);
    // Twenty notches ask for 200 pixels, but the offset stops at 200 − 100 = 100.
    EXPECT_EQ(scroll->getScrollOffset(), CPoint(0, 100));  // clamped to the end
}

TEST_F(ScrollView, ScrollbarDragScrollsInProportion)
{
    CScrollbar* bar = scroll->getVerticalScrollbar();
    // Track 100, scroller 50 (half the content visible): 50 pixels of travel.
    EXPECT_EQ(bar->getScrollerRect(), CRect(84, 0, 100, 50));
    window.host->mouseDown(CPoint(102, 20));
    window.host->mouseMove(CPoint(102, 45), kLButton);
    window.host->mouseUp(CPoint(102, 45));
    // Dragging 25 of the 50 pixels of travel is half the way, so the offset moves half of the 100
    // scrollable pixels.
    EXPECT_EQ(scroll->getScrollOffset(), CPoint(0, 50));
}

TEST_F(ScrollView, FocusViewIsScrolledIntoSightAndContainerSizeResets)
{
    window.frame->setFocusView(rows[8]);
    // Row 8 spans 160 to 180, so the view scrolls until its bottom edge meets the visible bottom:
    // 180 − 100 = 80.
    EXPECT_EQ(scroll->getScrollOffset(), CPoint(0, 80));  // row 8 ends at 180
    scroll->makeRectVisible(CRect(0, 20, 10, 40));        // above the visible part
    EXPECT_EQ(scroll->getScrollOffset(), CPoint(0, 20));
    scroll->makeRectVisible(CRect(0, 30, 10, 50));  // already visible
    EXPECT_EQ(scroll->getScrollOffset(), CPoint(0, 20));

    // With 150 the largest offset is 50, so 20 is kept; the later call without the flag returns to
    // 0.
    scroll->setContainerSize(CRect(0, 0, 84, 150), true);
    EXPECT_EQ(scroll->getScrollOffset(), CPoint(0, 20));
    scroll->setContainerSize(CRect(0, 0, 84, 300));
    EXPECT_EQ(scroll->getScrollOffset(), CPoint(0, 0));
    EXPECT_EQ(rows[0]->getViewSize().top, 0);
}

}  // namespace
}  // namespace bf::test
