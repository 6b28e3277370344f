// Drawing straight into a device context: a 32-bit DIB section, as a window paints offscreen.
#include "gui/toolkit/gdiplus/GdiplusGraphics.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace bf::test {
namespace {

// Traced: red fills all 20x10 pixels, then the blue 10x10 rect, shifted right by 10, lands on x
// 10..19, and the clip (0,0,5,10), set under the same transform, keeps only x 10..14; so x 5 and x
// 17 stay red and x 12 turns blue.
TEST(GdiplusHdc, DrawsIntoADibSectionWithTheContextsClipAndTransform)
{
    ASSERT_TRUE(ensureGdiplus());
    EXPECT_TRUE(ensureGdiplus());  // once is enough; later calls agree

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 20;
    info.bmiHeader.biHeight = -10;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    {
        auto context = createHdcDrawContext(dc, 20, 10);
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->getSurfaceRect(), CRect(0, 0, 20, 10));
        context->setFillColor(kRedCColor);
        context->drawRect(CRect(0, 0, 20, 10), kDrawFilled);
        CDrawContext::Transform t(*context, CGraphicsTransform().translate(10, 0));
        context->setClipRect(CRect(0, 0, 5, 10));
        context->setFillColor(kBlueCColor);
        context->drawRect(CRect(0, 0, 10, 10), kDrawFilled);
    }
    GdiFlush();
    // Width 20 at 32 bits needs no row padding, so pixel (x,y) is at y*20+x; the mask drops the
    // unused top byte of each BI_RGB pixel, leaving 0x00RRGGBB.
    const auto* pixels = static_cast<const uint32_t*>(bits);
    auto rgb = [pixels](int x, int y) { return pixels[y * 20 + x] & 0xffffffu; };
    EXPECT_EQ(rgb(5, 5), 0xff0000u);
    EXPECT_EQ(rgb(12, 5), 0x0000ffu);
    EXPECT_EQ(rgb(17, 5), 0xff0000u);  // clipped
    // The original bitmap goes back into the DC before the DIB is deleted, because GDI does not
    // delete a bitmap that is still selected.
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);

    // A null device context yields no context rather than one that draws nowhere.
    EXPECT_EQ(createHdcDrawContext(nullptr, 20, 10), nullptr);
}

}  // namespace
}  // namespace bf::test
