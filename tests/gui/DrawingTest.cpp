// Drawing through the frame: picture blits, alpha, clipping and zoomed (bilinear) drawing,
// checked pixel by pixel in the headless backend.
#include "TestPictures.h"
#include "ToolkitSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace bf::test {
namespace {

// A view that runs a drawing function.
class PaintView : public CView
{
public:
    // The function is moved in, so any captures it holds by value belong to the view from then on.
    PaintView(const CRect& size, std::function<void(CDrawContext*, const CRect&)> paint)
        : CView(size), paint_(std::move(paint))
    {}
    // getViewSize() is in the parent's coordinates, so each lambda draws at the view's place in
    // the frame; the frame clips anything outside it.
    void draw(CDrawContext* context) override { paint_(context, getViewSize()); }

private:
    // The test lambdas capture locals by reference, so those locals must outlive every renderAll
    // that draws this view.
    std::function<void(CDrawContext*, const CRect&)> paint_;
};

// quad.png is 20×20 in four 10×10 quadrants, so source offset (10, 0) picks the top-right one and
// (10, 10) the bottom-right one for a 10×10 view.
TEST(Drawing, SubRectangleBlitsHonourAlpha)
{
    HeadlessWindow window(40, 20);
    auto quad = makeOwned<CBitmap>(CResourceDescription("quad.png"));
    window.add(new PaintView(CRect(0, 0, 10, 10), [&](CDrawContext* c, const CRect& r) {
        // Alpha 0.5 over the black window gives 255 × 0.5 ≈ 128 green, the value checked below.
        quad->draw(c, r, CPoint(10, 0), 0.5f);  // the green quadrant, half opaque
    }));
    window.add(new PaintView(CRect(20, 0, 30, 10), [&](CDrawContext* c, const CRect& r) {
        quad->draw(c, r, CPoint(10, 10));  // the half-transparent white quadrant
    }));
    window.host->renderAll();

    // The default tolerance of colorNear absorbs the rounding of 127.5.
    EXPECT_TRUE(colorNear(window.host->pixel(5, 5), CColor(0, 128, 0)));
    EXPECT_TRUE(colorNear(window.host->pixel(25, 5), CColor(128, 128, 128)));
    // No view covers x 35, so the untouched black must match exactly.
    EXPECT_TRUE(colorNear(window.host->pixel(35, 5), kBlackCColor, 0));
}

TEST(Drawing, ViewsAreClippedToTheirRectangle)
{
    HeadlessWindow window(40, 40);
    window.add(new PaintView(CRect(10, 10, 20, 20), [](CDrawContext* c, const CRect&) {
        c->setFillColor(kRedCColor);
        // The fill is in frame coordinates and far larger than the view, so only the view's 10..20
        // square may turn red.
        c->drawRect(CRect(0, 0, 40, 40), kDrawFilled);  // far beyond the view
    }));
    window.host->renderAll();
    EXPECT_TRUE(colorNear(window.host->pixel(15, 15), kRedCColor, 0));
    // Pixels on either side of the view's rectangle must stay exactly black.
    EXPECT_TRUE(colorNear(window.host->pixel(5, 15), kBlackCColor, 0));
    EXPECT_TRUE(colorNear(window.host->pixel(25, 25), kBlackCColor, 0));
}

TEST(Drawing, FramesLinesAndViewAlpha)
{
    HeadlessWindow window(40, 40);
    window.add(new PaintView(CRect(0, 0, 20, 20), [](CDrawContext* c, const CRect& r) {
        CRect edge = r;
        // Insetting by half a pixel puts the one-pixel stroke on pixel centres, so it covers whole
        // columns 0 and 19 with no antialiased spill; that is why these checks allow no tolerance.
        edge.inset(0.5, 0.5);
        c->setFrameColor(kWhiteCColor);
        c->setLineWidth(1);
        c->drawRect(edge, kDrawStroked);
        // x 10.5 is the centre of column 10, so the line fills exactly that column.
        c->drawLine(CPoint(10.5, 0), CPoint(10.5, 20));
    }));
    auto* faded = window.add(new ColorView(CRect(20, 20, 40, 40), kRedCColor));
    // The view alpha applies to everything the view draws: red at 0.5 over black gives (128, 0,
    // 0).
    faded->setAlphaValue(0.5f);
    window.host->renderAll();

    EXPECT_TRUE(colorNear(window.host->pixel(0, 5), kWhiteCColor, 0));
    EXPECT_TRUE(colorNear(window.host->pixel(19, 5), kWhiteCColor, 0));
    EXPECT_TRUE(colorNear(window.host->pixel(10, 5), kWhiteCColor, 0));
    EXPECT_TRUE(colorNear(window.host->pixel(5, 5), kBlackCColor, 0));
    EXPECT_TRUE(colorNear(window.host->pixel(30, 30), CColor(128, 0, 0)));
}

TEST(Drawing, ZoomScalesDrawingAndWindowTogether)
{
    HeadlessWindow window(100, 50);
    window.add(new ColorView(CRect(10, 10, 20, 20), kRedCColor));
    // ASSERT, because every check after it assumes the zoom took effect.
    ASSERT_TRUE(window.frame->setZoom(2.0));
    EXPECT_EQ(window.host->width(), 200);
    EXPECT_EQ(window.host->height(), 100);
    window.host->renderAll();

    // At zoom 2 the view's 10..20 rectangle covers window pixels 20..39, so 19 and 40 lie just
    // outside it.
    EXPECT_TRUE(colorNear(window.host->pixel(19, 19), kBlackCColor, 0));
    EXPECT_TRUE(colorNear(window.host->pixel(20, 20), kRedCColor, 0));
    EXPECT_TRUE(colorNear(window.host->pixel(39, 39), kRedCColor, 0));
    EXPECT_TRUE(colorNear(window.host->pixel(40, 40), kBlackCColor, 0));
    // The window's size is the unzoomed size × zoom, truncated.
    ASSERT_TRUE(window.frame->setZoom(1.75));
    EXPECT_EQ(window.host->width(), 175);
    // 50 × 1.75 = 87.5, truncated to 87.
    EXPECT_EQ(window.host->height(), 87);
}

TEST(Drawing, PicturesAreFilteredBilinearlyOnlyWhenZoomed)
{
    HeadlessWindow window(20, 20);
    auto quad = makeOwned<CBitmap>(CResourceDescription("quad.png"));
    // The frame gets a raw pointer; `quad` keeps the picture alive for the whole test.
    window.frame->setBackground(quad.get());
    window.host->renderAll();
    // At zoom 1 the boundary between the red and the green quadrant stays sharp.
    EXPECT_TRUE(colorNear(window.host->pixel(9, 2), kQuadTopLeft, 0));
    EXPECT_TRUE(colorNear(window.host->pixel(10, 2), kQuadTopRight, 0));

    // At zoom 1.5 the 20×20 frame fills 30×30 window pixels.
    window.frame->setZoom(1.5);
    window.host->renderAll();
    // Window pixel 14 samples picture x 9.67: mostly red with some green.
    const CColor mixed = window.host->pixel(14, 3);
    EXPECT_GT(mixed.red, 150);
    EXPECT_GT(mixed.green, 20);
    // Pixel 3 samples x ≈ 2.33, well inside the first quadrant, so it stays exact.
    EXPECT_TRUE(colorNear(window.host->pixel(3, 3), kQuadTopLeft, 0));
}

TEST(Drawing, ZoomedFramesOfAStripDoNotBleedIntoEachOther)
{
    HeadlessWindow window(10, 10);
    // strip.png is 10×40: four 10×10 frames stacked vertically, frame k in rows 10k..10k+9.
    auto strip = makeOwned<CBitmap>(CResourceDescription("strip.png"));
    window.add(new PaintView(CRect(0, 0, 10, 10), [&](CDrawContext* c, const CRect& r) {
        strip->draw(c, r, CPoint(0, 10));  // frame 1 of 4
    }));
    window.frame->setZoom(1.5);
    window.host->renderAll();
    // The last row touches frame 2 in the strip, but shows only frame 1's colour.
    EXPECT_TRUE(colorNear(window.host->pixel(7, 14), kStripColors[1], 1));
    EXPECT_TRUE(colorNear(window.host->pixel(7, 0), kStripColors[1], 1));
}

TEST(Drawing, TransparentAndHiddenViewsLeaveTheBackground)
{
    HeadlessWindow window(40, 20);
    window.frame->setBackgroundColor(kBlueCColor);
    auto* page = window.add(new CViewContainer(CRect(0, 0, 20, 20)));
    page->setBackgroundColor(kGreenCColor);
    // A transparent container skips its own background, so the frame's blue shows through its
    // area.
    page->setTransparency(true);
    auto* hidden = window.add(new ColorView(CRect(20, 0, 40, 20), kRedCColor));
    hidden->setVisible(false);
    window.host->renderAll();
    EXPECT_TRUE(colorNear(window.host->pixel(5, 5), kBlueCColor, 0));
    EXPECT_TRUE(colorNear(window.host->pixel(25, 5), kBlueCColor, 0));
    // The hidden view is skipped entirely rather than drawn and covered.
    EXPECT_EQ(hidden->draws, 0);
}

}  // namespace
}  // namespace bf::test
