// Invalidation: only what changed is repainted, in window pixels.
#include "ToolkitSupport.h"

#include <gtest/gtest.h>

namespace bf::test {
namespace {

// After the first full render nothing is pending, so the later setColor alone decides what is
// repainted.
TEST(DirtyRegion, OnlyTheInvalidatedViewIsRepainted)
{
    HeadlessWindow window(100, 100);
    auto* a = window.add(new ColorView(CRect(0, 0, 20, 20), kRedCColor));
    auto* b = window.add(new ColorView(CRect(50, 50, 70, 60), kGreenCColor));
    window.host->render();
    EXPECT_TRUE(window.host->pendingRect().isEmpty());
    const int drawsA = a->draws;

    b->setColor(kBlueCColor);
    // setColor invalidates exactly b's frame, in window pixels.
    EXPECT_EQ(window.host->pendingRect(), CRect(50, 50, 70, 60));
    const std::vector<CRect> painted = window.host->render();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], CRect(50, 50, 70, 60));
    // a's draw count is unchanged, so the render did not touch it.
    EXPECT_EQ(a->draws, drawsA);
    EXPECT_TRUE(colorNear(window.host->pixel(55, 55), kBlueCColor, 0));
}

TEST(DirtyRegion, ChildRectanglesAreMappedThroughContainersAndZoom)
{
    HeadlessWindow window(100, 100);
    auto* page = window.add(new CViewContainer(CRect(30, 20, 90, 90)));
    auto* child = window.add(new ColorView(CRect(5, 5, 15, 10), kRedCColor), page);
    window.host->render();

    child->invalid();
    // The child's (5, 5, 15, 10) is offset by the container's origin (30, 20), giving (35, 25, 45,
    // 30).
    EXPECT_EQ(window.host->pendingRect(), CRect(35, 25, 45, 30));
    window.host->render();

    window.frame->setZoom(2.0);
    window.host->render();
    child->invalid();
    // Doubled, and one pixel more on each side for the bilinear filter.
    EXPECT_EQ(window.host->pendingRect(), CRect(69, 49, 91, 61));
}

TEST(DirtyRegion, ParentClipsItsChildrensInvalidation)
{
    HeadlessWindow window(100, 100);
    auto* page = window.add(new CViewContainer(CRect(0, 0, 50, 50)));
    auto* child = window.add(new ColorView(CRect(40, 40, 80, 80), kRedCColor), page);
    window.host->render();
    child->invalid();
    // The child reaches to 80, but the 50 × 50 container clips its invalidation to (40, 40, 50,
    // 50).
    EXPECT_EQ(window.host->pendingRect(), CRect(40, 40, 50, 50));
}

TEST(DirtyRegion, HiddenViewsInvalidateNothingButHidingRepaintsTheirArea)
{
    HeadlessWindow window(100, 100);
    auto* view = window.add(new ColorView(CRect(10, 10, 30, 30), kRedCColor));
    window.host->render();

    view->setVisible(false);
    // Hiding invalidates the area the view covered, so the black window background shows there
    // after the render.
    EXPECT_EQ(window.host->pendingRect(), CRect(10, 10, 30, 30));
    window.host->render();
    EXPECT_TRUE(colorNear(window.host->pixel(20, 20), kBlackCColor, 0));

    view->setColor(kGreenCColor);
    // A hidden view's own changes invalidate nothing.
    EXPECT_TRUE(window.host->pendingRect().isEmpty());

    auto* page = window.add(new CViewContainer(CRect(50, 50, 90, 90)));
    auto* inside = window.add(new ColorView(CRect(0, 0, 10, 10), kRedCColor), page);
    window.host->render();
    page->setVisible(false);
    window.host->render();
    inside->setColor(kGreenCColor);
    // A child of a hidden container invalidates nothing either.
    EXPECT_TRUE(window.host->pendingRect().isEmpty());
}

TEST(DirtyRegion, ContainerSetDirtyRepaintsEveryChild)
{
    HeadlessWindow window(100, 100);
    auto* page = window.add(new CViewContainer(CRect(0, 0, 100, 100)));
    auto* a = window.add(new ColorView(CRect(0, 0, 10, 10), kRedCColor), page);
    auto* b = window.add(new ColorView(CRect(80, 80, 90, 90), kRedCColor), page);
    window.host->render();
    const int drawsA = a->draws;
    const int drawsB = b->draws;
    // Marking the container dirty also marks each child dirty.
    page->setDirty(true);
    EXPECT_TRUE(a->isDirty());
    window.host->render();
    EXPECT_EQ(a->draws, drawsA + 1);
    EXPECT_EQ(b->draws, drawsB + 1);
    // Each child is drawn once more, and the render clears the container's dirty flag.
    EXPECT_FALSE(page->isDirty());
}

}  // namespace
}  // namespace bf::test
