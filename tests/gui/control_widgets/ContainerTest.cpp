// CPane, CViewContainer1, CScrollView1 and CScrollBarDrawer1.
#include "gui/widgets/Pane.h"
#include "gui/widgets/ScrollView1.h"
#include "gui/widgets/ViewContainer1.h"
#include "tests/gui/control_widgets/ControlSupport.h"

namespace bf::test {
namespace {

// A pane of 40 × 30 at (20, 20) over a view that logs what reaches it.
class Pane : public ::testing::Test
{
protected:
    Pane()
    {
        // The logging view covers the whole window and is added first, so the pane lies over it
        // and whatever the pane lets through is logged as "below".
        w.add(new LogView(CRect(0, 0, 200, 300), "below", events));
        pane = w.add(new CPane(CRect(20, 20, 60, 50), image.get()));
        pane->setListener(&w.listener);
    }
    ControlWindow w;
    SharedPointer<CBitmap> image = picture("cw_pane.png");
    std::vector<std::string> events;
    CPane* pane = nullptr;
};

TEST_F(Pane, ActivePaneReportsClicksAndStopsTheWheel)
{
    pane->setValue(0);
    w.host().click({30, 30});
    ASSERT_EQ(w.listener.changes.size(), 1u);
    // No tag was set on the pane, so its click is expected to report -1.
    EXPECT_EQ(w.listener.changes[0].tag, -1);
    // The wheel call returns true when the pane consumes it, which is why nothing reaches the view
    // below.
    EXPECT_TRUE(w.host().wheel({30, 30}, 0, 1));
    EXPECT_TRUE(events.empty()) << events.front();
}

TEST_F(Pane, InactivePaneLetsEverythingThrough)
{
    // A full and a partial value both make the pane inactive; only 0 makes it take the mouse
    // again, as checked after the loop.
    for (float inactive : {1.f, 0.3f}) {
        events.clear();
        pane->setValue(inactive);
        EXPECT_FALSE(pane->getMouseEnabled());
        w.host().click({30, 30});
        w.host().wheel({30, 30}, 0, 1);
        EXPECT_TRUE(w.listener.changes.empty());
        // Entered and exited lines from the pointer's moves are dropped, so only the click and
        // wheel events are compared.
        std::erase_if(events, [](const std::string& e) {
            return e.find("entered") != std::string::npos || e.find("exited") != std::string::npos;
        });
        EXPECT_EQ(events, (std::vector<std::string>{"below down 30,30", "below up 30,30",
                                                    "below wheel 30,30"}));
    }
    pane->setValue(0);
    EXPECT_TRUE(pane->getMouseEnabled());
}

TEST_F(Pane, DrawsItsPictureAndCopies)
{
    w.host().renderAll();
    // (21, 21) and (59, 49) are the pane's first and last inside pixels, x 20..59 by y 20..49.
    EXPECT_TRUE(colorNear(w.host().pixel(21, 21), kCwPane));
    EXPECT_TRUE(colorNear(w.host().pixel(59, 49), kCwPane));
    // The pane is made inactive before copying so the copy can be checked to carry the disabled
    // mouse state as well as the value.
    pane->setValue(1);
    auto copy = owned(static_cast<CPane*>(pane->newCopy()));
    EXPECT_EQ(copy->getViewSize(), pane->getViewSize());
    EXPECT_EQ(copy->getOriginalSize(), CRect(20, 20, 60, 50));
    EXPECT_EQ(copy->getValue(), 1.f);
    EXPECT_FALSE(copy->getMouseEnabled());
}

TEST(ViewContainer1, MarksOnlyItselfDirty)
{
    ControlWindow w;
    auto* page = w.add(new CViewContainer1(CRect(0, 0, 100, 100), nullptr));
    auto* child = new ColorView(CRect(0, 0, 10, 10), kWhiteCColor);
    page->addView(child);
    // Rendering first leaves the child clean, so a dirty flag afterwards could only have come from
    // the parent's setDirty.
    w.host().renderAll();
    page->setDirty(true);
    EXPECT_FALSE(child->isDirty());
}

TEST(ViewContainer1, EmptyPartsPutTheDefaultCursorBack)
{
    ControlWindow w;
    auto* page = w.add(new CViewContainer1(CRect(0, 0, 100, 100), nullptr));
    w.frame()->setCursor(kCursorHand);
    // With the left button held, the hand cursor set on the frame must survive a move over the
    // empty page; the next move without a button restores the default, and so does a button
    // release.
    w.host().mouseMove({50, 50}, kLButton);
    EXPECT_EQ(w.host().cursor(), kCursorHand) << "not while a button is held";
    w.host().mouseMove({51, 50});
    EXPECT_EQ(w.host().cursor(), kCursorDefault);
    w.frame()->setCursor(kCursorHand);
    w.host().mouseUp({51, 50});
    EXPECT_EQ(w.host().cursor(), kCursorDefault);
    EXPECT_EQ(page->getParentContainer(), w.frame());
}

TEST(ViewContainer1, DetachedPageLivesOnAndCanComeBack)
{
    ControlWindow w;
    auto* page = w.add(new CViewContainer1(CRect(0, 0, 100, 100), nullptr));
    // After detaching, the test's own reference keeps the page alive, which is what lets it be
    // added back below.
    page->detach();
    EXPECT_FALSE(w.frame()->isChild(page));
    EXPECT_EQ(page->getParentContainer(), nullptr);
    page->detach();  // nothing to ask any more
    EXPECT_EQ(page->getNbReference(), 1) << "the frame's reference came back";
    w.add(page);
    EXPECT_EQ(page->getParentContainer(), w.frame());
}

TEST(ScrollView1, FitToChildrenStacksThem)
{
    ControlWindow w;
    auto* list = w.add(new CScrollView1(CRect(0, 0, 150, 50), CRect(0, 0, 150, 400),
                                        CScrollView::kVerticalScrollbar, 16, nullptr));
    // The children stack at y 0, 20 and 50 and end at 75; the widest is 120, which becomes the
    // container's width.
    const CCoord sizes[3][2] = {{100, 20}, {120, 30}, {90, 25}};
    CCoord top = 0;
    for (const auto& s : sizes) {
        list->addView(new ColorView(CRect(0, top, s[0], top + s[1]), kWhiteCColor));
        top += s[1];
    }
    // Scrolling away first shows that fitting puts the offset back to the top.
    list->scrollTo(CPoint(0, 20));
    list->fitToChildren();
    EXPECT_EQ(list->getContainerSize(), CRect(0, 0, 120, 81));
    EXPECT_EQ(list->getScrollOffset(), CPoint(0, 0));
    EXPECT_FLOAT_EQ(list->getVerticalScrollbar()->getWheelInc(), 0.1f);
}

TEST(ScrollView1, ScrollbarDrawnWithItsPictureAndAThinBar)
{
    ControlWindow w;
    auto* list = w.add(new CScrollView1(CRect(0, 0, 150, 100), CRect(0, 0, 150, 1000),
                                        CScrollView::kVerticalScrollbar, 16, nullptr));
    auto back = picture("cw_page.png");
    list->setScrollbarImage(back.get(), CPoint(0, 0));
    CScrollBarDrawer1& drawer = list->getScrollbarDrawer();
    // Fill and frame share one colour, so the centre pixel reads green whether it falls on the
    // scroller's fill or its frame.
    drawer.fillColor = CColor(0, 200, 0, 255);
    drawer.frameColor = CColor(0, 200, 0, 255);
    w.host().renderAll();
    const CRect bar = list->getVerticalScrollbar()->getViewSize();
    const int centre = static_cast<int>((bar.left + bar.right) / 2);
    EXPECT_TRUE(colorNear(w.host().pixel(centre, 2), CColor(0, 200, 0, 255)));
    EXPECT_TRUE(colorNear(w.host().pixel(static_cast<int>(bar.left) + 1, 2), kCwPageLeft));
    // The container is ten times the view's height, so the scroller covers only part of the bar
    // and y 90 is expected below it, where the picture shows.
    EXPECT_TRUE(colorNear(w.host().pixel(centre, 90), kCwPageLeft)) << "below the scroller";
}

}  // namespace
}  // namespace bf::test
