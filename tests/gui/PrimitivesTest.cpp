// The drawing primitives of the graphics backend, checked by their pixels: what each covers,
// alpha and clearing, scaled pictures, text, and the PNG writer. The same expectations hold
// for every backend (Cairo on Linux, GDI+ on Windows).
#include "ToolkitSupport.h"
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/platform/PlatformGraphics.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace bf::test {
namespace {

// Reads one pixel of a rendered picture as a CColor.
CColor at(const SharedPointer<CBitmap>& picture, int32_t x, int32_t y)
{
    return picture->getPixel(x, y);
}

// Global alpha 0.5 turns opaque red into alpha 128 (0.5 × 255 = 127.5), hence the tolerance of 1.
TEST(Primitives, AlphaClearingAndEllipses)
{
    SharedPointer<CBitmap> drawn = renderBitmap(40, 20, [](CDrawContext& c) {
        c.setFillColor(kRedCColor);
        c.setGlobalAlpha(0.5f);
        c.drawRect(CRect(0, 0, 20, 20), kDrawFilled);
        // Clearing ignores the global alpha.
        c.clearRect(CRect(5, 5, 10, 10));
        c.setGlobalAlpha(1.f);
        c.setFillColor(CColor(0, 0, 255, 128));
        c.drawEllipse(CRect(20, 0, 40, 20), kDrawFilled);
    });
    ASSERT_TRUE(drawn->isLoaded());
    EXPECT_TRUE(colorNear(at(drawn, 2, 2), CColor(255, 0, 0, 128), 1));
    EXPECT_EQ(at(drawn, 7, 7).alpha, 0);
    EXPECT_TRUE(colorNear(at(drawn, 10, 7), CColor(255, 0, 0, 128), 1));
    // The ellipse's centre (30, 10) is covered, while its bounding-box corners (20, 0) and (39,
    // 19) stay transparent.
    EXPECT_TRUE(colorNear(at(drawn, 30, 10), CColor(0, 0, 255, 128), 1));
    EXPECT_EQ(at(drawn, 20, 0).alpha, 0);  // outside the ellipse, in its box
    EXPECT_EQ(at(drawn, 39, 19).alpha, 0);
}

TEST(Primitives, TransformsAndClipsInterpretTheState)
{
    SharedPointer<CBitmap> drawn = renderBitmap(40, 40, [](CDrawContext& c) {
        CDrawContext::Transform t(c, CGraphicsTransform().translate(10, 10));
        // Scaled by two inside the translation, and clipped in the scaled coordinates.
        CDrawContext::Transform s(c, CGraphicsTransform().scale(2, 2));
        // User point (x, y) lands on device (10 + 2x, 10 + 2y), so this clip covers device x 10 to
        // 20 and y 10 to 30.
        c.setClipRect(CRect(0, 0, 5, 10));
        c.setFillColor(kGreenCColor);
        c.drawRect(CRect(0, 0, 10, 10), kDrawFilled);
        c.resetClipRect();
        c.setFrameColor(kWhiteCColor);
        c.setLineWidth(1);
        c.drawLine(CPoint(12.5, 0), CPoint(12.5, 10));
    });
    ASSERT_TRUE(drawn->isLoaded());
    EXPECT_TRUE(colorNear(at(drawn, 10, 10), kGreenCColor, 0));
    // (19, 29) is the last device pixel inside the clip and (20, 15) the first one right of it;
    // (9, 9) lies before the translation.
    EXPECT_TRUE(colorNear(at(drawn, 19, 29), kGreenCColor, 0));
    EXPECT_EQ(at(drawn, 20, 15).alpha, 0);  // clipped
    EXPECT_EQ(at(drawn, 9, 9).alpha, 0);
    // A one-unit line scaled to two pixels: device x 34 to 36.
    EXPECT_TRUE(colorNear(at(drawn, 34, 20), kWhiteCColor, 0));
    EXPECT_TRUE(colorNear(at(drawn, 35, 20), kWhiteCColor, 0));
    EXPECT_EQ(at(drawn, 33, 20).alpha, 0);
    EXPECT_EQ(at(drawn, 36, 20).alpha, 0);
}

TEST(Primitives, ScaledPicturesKeepTheirCornersAndAlpha)
{
    // A 2 × 2 picture: red top left, blue bottom right, the other two pixels transparent.
    SharedPointer<CBitmap> quad = renderBitmap(2, 2, [](CDrawContext& c) {
        c.setFillColor(kRedCColor);
        c.drawRect(CRect(0, 0, 1, 1), kDrawFilled);
        c.setFillColor(kBlueCColor);
        c.drawRect(CRect(1, 1, 2, 2), kDrawFilled);
    });
    SharedPointer<CBitmap> drawn = renderBitmap(40, 20, [&quad](CDrawContext& c) {
        c.drawBitmapScaled(quad.get(), CRect(0, 0, 20, 20), CRect(0, 0, 2, 2));
        // Drawn unscaled at (30, 10) with alpha 0.5, so each quad pixel maps to one device pixel
        // at half alpha; (31, 10) comes from the transparent top-right pixel.
        c.drawBitmap(quad.get(), CRect(30, 10, 32, 12), CPoint(0, 0), 0.5f);
    });
    ASSERT_TRUE(drawn->isLoaded());
    // Scaled ten times, the corner pixels (0, 0) and (19, 19) keep their pure colours, and (21, 5)
    // lies outside the scaled picture.
    EXPECT_TRUE(colorNear(at(drawn, 0, 0), kRedCColor, 0));
    EXPECT_TRUE(colorNear(at(drawn, 19, 19), kBlueCColor, 0));
    EXPECT_EQ(at(drawn, 21, 5).alpha, 0);
    EXPECT_TRUE(colorNear(at(drawn, 30, 10), CColor(255, 0, 0, 128), 1));
    EXPECT_TRUE(colorNear(at(drawn, 31, 11), CColor(0, 0, 255, 128), 1));
    EXPECT_EQ(at(drawn, 31, 10).alpha, 0);
}

// Enlarged pictures are sampled at device pixel centres: a red-blue edge doubled gives a
// pixel of 3/4 red and one of 1/4 red between them, for both ways of enlarging.
TEST(Primitives, EnlargedPicturesAreSampledAtPixelCentres)
{
    SharedPointer<CBitmap> edge = renderBitmap(4, 1, [](CDrawContext& c) {
        c.setFillColor(kRedCColor);
        c.drawRect(CRect(0, 0, 2, 1), kDrawFilled);
        c.setFillColor(kBlueCColor);
        c.drawRect(CRect(2, 0, 4, 1), kDrawFilled);
    });
    // Device pixel 3 has its centre at 3.5, which is source x 1.75, a quarter of the way from the
    // red centre 1.5 to the blue centre 2.5, so red is 191; pixel 4 maps to 2.25, giving red 64.
    const uint8_t expected[8] = {255, 255, 255, 191, 64, 0, 0, 0};
    for (bool zoomed : {false, true}) {
        SharedPointer<CBitmap> drawn = renderBitmap(8, 2, [&](CDrawContext& c) {
            if (!zoomed) {
                c.drawBitmapScaled(edge.get(), CRect(0, 0, 8, 2), CRect(0, 0, 4, 1));
                return;
            }
            CDrawContext::Transform t(c, CGraphicsTransform().scale(2, 2));
            c.drawBitmap(edge.get(), CRect(0, 0, 4, 1));
        });
        for (int32_t x = 0; x < 8; ++x) {
            const CColor c = drawn->getPixel(x, 1);
            EXPECT_NEAR(c.red, expected[x], 2) << x << (zoomed ? " zoomed" : " scaled");
            EXPECT_NEAR(c.blue, 255 - expected[x], 2) << x << (zoomed ? " zoomed" : " scaled");
            // Alpha stays 255 across the whole row, so the picture's outer edges do not fade.
            EXPECT_EQ(c.alpha, 255) << x;
        }
    }
}

TEST(Primitives, TextIsMeasuredAndDrawnInsideItsRectangle)
{
    CCoord narrow = 0;
    CCoord wide = 0;
    CCoord joined = 0;
    CCoord parts = 0;
    CCoord pair = 0;
    CCoord spaced = 0;
    SharedPointer<CBitmap> drawn = renderBitmap(120, 30, [&](CDrawContext& c) {
        c.setFont(CFontDesc{"DejaVu Sans", 14, kNormalFace});
        c.setFontColor(kWhiteCColor);
        narrow = c.getStringWidth("ii");
        wide = c.getStringWidth("WWWW");
        joined = c.getStringWidth("abcd");
        parts = c.getStringWidth("ab") + c.getStringWidth("cd");
        pair = c.getStringWidth("ab");
        spaced = c.getStringWidth("ab ");
        // Twelve W's are wider than the 50-unit rectangle from x 10 to 60, so any pixel outside x
        // 10 to 59 would mean text leaked past its rectangle.
        c.drawString("WWWWWWWWWWWW", CRect(10, 0, 60, 30), kLeftText);
    });
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, 3 * narrow);
    // Measuring a string in parts may differ from measuring it whole by up to 1.5.
    EXPECT_NEAR(joined, parts, 1.5);
    EXPECT_GT(spaced, pair + 1);  // a trailing space advances too
    ASSERT_TRUE(drawn->isLoaded());
    int inside = 0;
    int outside = 0;
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 120; ++x) {
            if (at(drawn, x, y).alpha != 0)
                ++(x >= 10 && x < 60 ? inside : outside);
        }
    }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
}

TEST(Primitives, WrittenPngsReadBackPixelForPixel)
{
    auto picture = createPlatformBitmap(3, 1);
    ASSERT_NE(picture, nullptr);
    {
        // The inner scope ends the draw context before writePng reads the pixels.
        auto context = createBitmapDrawContext(*picture);
        ASSERT_NE(context, nullptr);
        context->setFillColor(CColor(10, 200, 30, 255));
        context->drawRect(CRect(0, 0, 1, 1), kDrawFilled);
        // A half-transparent pixel is compared with tolerance 0 against the picture's own stored
        // pixel, so whatever writePng stores must read back exactly; pixel 2 is never drawn and
        // must stay transparent.
        context->setFillColor(CColor(200, 100, 50, 100));
        context->drawRect(CRect(1, 0, 2, 1), kDrawFilled);
    }
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "bf-primitives.png";
    ASSERT_TRUE(picture->writePng(file.string()));
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    in.close();
    // The file is removed before decoding, so a failed assertion below does not leave it behind.
    std::filesystem::remove(file);
    auto back = decodePng(bytes);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->width(), 3);
    for (int32_t x = 0; x < 3; ++x)
        EXPECT_TRUE(colorNear(back->pixel(x, 0), picture->pixel(x, 0), 0)) << x;
    EXPECT_EQ(back->pixel(2, 0).alpha, 0);
    // A zero width and a width of 32768 are both refused with nullptr.
    EXPECT_EQ(createPlatformBitmap(0, 5), nullptr);
    EXPECT_EQ(createPlatformBitmap(32768, 1), nullptr);
}

}  // namespace
}  // namespace bf::test
