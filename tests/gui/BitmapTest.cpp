// Pictures from the module resources: pixels, bad resources, the per-process cache.
#include "TestPictures.h"
#include "ToolkitSupport.h"
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/DrawContext.h"

#include <gtest/gtest.h>

namespace bf::test {
namespace {

// The first three corners are compared with a tolerance of 0; the bottom-right one uses
// colorNear's default.
TEST(Bitmap, DecodesTheResourcePixelsWithStraightAlpha)
{
    auto quad = makeOwned<CBitmap>(CResourceDescription("quad.png"));
    ASSERT_TRUE(quad->isLoaded());
    EXPECT_EQ(quad->getSize(), CPoint(20, 20));
    EXPECT_TRUE(colorNear(quad->getPixel(2, 2), kQuadTopLeft, 0));
    EXPECT_TRUE(colorNear(quad->getPixel(12, 2), kQuadTopRight, 0));
    EXPECT_TRUE(colorNear(quad->getPixel(2, 12), kQuadBottomLeft, 0));
    EXPECT_TRUE(colorNear(quad->getPixel(15, 15), kQuadBottomRight));
    // x = 20 is one past the 20-pixel width, and reading there gives a transparent pixel.
    EXPECT_EQ(quad->getPixel(20, 0).alpha, 0);  // outside
}

// Each parameter is a resource name that yields no picture.
class BadPicture : public ::testing::TestWithParam<const char*>
{};

TEST_P(BadPicture, GivesAnEmptyBitmapThatDrawsNothing)
{
    auto picture = makeOwned<CBitmap>(CResourceDescription(GetParam()));
    EXPECT_FALSE(picture->isLoaded());
    EXPECT_EQ(picture->getSize(), CPoint(0, 0));

    HeadlessWindow window(20, 20);
    window.frame->setBackgroundColor(kBlueCColor);
    // The unloaded picture is set as the background, so the pixel is expected to show only the
    // frame's blue background colour.
    window.frame->setBackground(picture.get());
    window.host->renderAll();
    EXPECT_TRUE(colorNear(window.host->pixel(5, 5), kBlueCColor, 0));
}

// Covers a missing file, broken data, a file cut short, data that is not PNG and an empty name.
INSTANTIATE_TEST_SUITE_P(MissingOrCorrupt, BadPicture,
                         ::testing::Values("no-such-picture.png", "corrupt.png", "truncated.png",
                                           "notpng.png", ""));

// The cache lives for the whole process, so the checks compare counters before and after rather
// than their absolute values.
TEST(Bitmap, EachPictureIsDecodedOncePerProcessAndShared)
{
    auto first = makeOwned<CBitmap>(CResourceDescription("button.png"));
    const BitmapCacheStats afterFirst = bitmapCacheStats();
    auto second = makeOwned<CBitmap>(CResourceDescription("button.png"));
    auto third = makeOwned<CBitmap>(CResourceDescription("button.png"));
    const BitmapCacheStats afterThird = bitmapCacheStats();

    EXPECT_EQ(afterThird.decoded, afterFirst.decoded);
    // The second and third loads are each served from the cache, adding two hits and no decode.
    EXPECT_EQ(afterThird.hits, afterFirst.hits + 2);
    EXPECT_EQ(first->getPlatformBitmap(), second->getPlatformBitmap());
    EXPECT_EQ(first->getPlatformBitmap(), third->getPlatformBitmap());

    // A corrupt picture is not decoded again either.
    makeOwned<CBitmap>(CResourceDescription("corrupt.png"));
    const BitmapCacheStats afterCorrupt = bitmapCacheStats();
    makeOwned<CBitmap>(CResourceDescription("corrupt.png"));
    EXPECT_EQ(bitmapCacheStats().failed, afterCorrupt.failed);
}

TEST(Bitmap, ReloadSwapsThePictureUnderTheViewsThatHoldIt)
{
    auto picture = makeOwned<CBitmap>(CResourceDescription("about.png"));
    HeadlessWindow window(20, 20);
    window.frame->setBackground(picture.get());
    window.host->renderAll();
    const CColor orange = window.host->pixel(5, 5);

    ASSERT_TRUE(picture->reload(CResourceDescription("quad.png")));
    EXPECT_EQ(picture->getResourceDescription().name(), "quad.png");
    EXPECT_EQ(picture->getSize(), CPoint(20, 20));
    // The frame is invalidated explicitly before rendering, so the reloaded pixels are drawn.
    window.frame->invalid();
    window.host->renderAll();
    EXPECT_TRUE(colorNear(window.host->pixel(2, 2), kQuadTopLeft, 0));

    // A resource that gives no picture keeps the one shown.
    for (const char* bad : {"no-such-picture.png", "corrupt.png", ""}) {
        EXPECT_FALSE(picture->reload(CResourceDescription(bad))) << bad;
        EXPECT_EQ(picture->getResourceDescription().name(), "quad.png");
        EXPECT_TRUE(colorNear(picture->getPixel(2, 2), kQuadTopLeft, 0));
    }
    // Confirms that the about.png pixel differs from the quad colour, so the check after the
    // reload shows a real swap.
    EXPECT_FALSE(colorNear(orange, kQuadTopLeft, 0));

    // A composed picture is adopted the same way; an empty one is refused.
    SharedPointer<CBitmap> drawn = renderBitmap(20, 20, [](CDrawContext& context) {
        context.setFillColor(kBlueCColor);
        context.drawRect(CRect(0, 0, 20, 20), kDrawFilled);
    });
    // A zero-sized rendered bitmap is refused, and the earlier picture and name stay.
    EXPECT_FALSE(picture->adopt(*renderBitmap(0, 0, nullptr), CResourceDescription("x")));
    ASSERT_TRUE(picture->adopt(*drawn, CResourceDescription("quadFR.png")));
    EXPECT_EQ(picture->getResourceDescription().name(), "quadFR.png");
    EXPECT_TRUE(colorNear(picture->getPixel(2, 2), kBlueCColor, 0));
}

TEST(Bitmap, RenderBitmapDrawsIntoAFreshPicture)
{
    SharedPointer<CBitmap> drawn = renderBitmap(8, 4, [](CDrawContext& context) {
        context.setFillColor(kRedCColor);
        context.drawRect(CRect(0, 0, 4, 4), kDrawFilled);
    });
    ASSERT_TRUE(drawn->isLoaded());
    EXPECT_TRUE(colorNear(drawn->getPixel(1, 1), kRedCColor, 0));
    EXPECT_EQ(drawn->getPixel(6, 1).alpha, 0);

    // A zero or negative dimension gives an unloaded bitmap, even with no draw callback.
    EXPECT_FALSE(renderBitmap(0, 4, nullptr)->isLoaded());
    EXPECT_FALSE(renderBitmap(4, -1, nullptr)->isLoaded());
}

}  // namespace
}  // namespace bf::test
