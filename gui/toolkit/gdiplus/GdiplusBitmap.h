#pragma once
// A picture whose pixels live in a buffer of premultiplied 32-bit ARGB that GDI+ draws into.
// Thread: MT only.
#include "gui/toolkit/gdiplus/GdiplusApi.h"
#include "gui/toolkit/platform/PlatformGraphics.h"

#include <vector>

namespace bf {

class GdiplusBitmap final : public IPlatformBitmap
{
public:
    // A transparent picture; valid() tells whether GDI+ accepted it.
    GdiplusBitmap(int32_t width, int32_t height);
    ~GdiplusBitmap() override;
    GdiplusBitmap(const GdiplusBitmap&) = delete;
    GdiplusBitmap& operator=(const GdiplusBitmap&) = delete;

    int32_t width() const override { return width_; }
    int32_t height() const override { return height_; }
    CColor pixel(int32_t x, int32_t y) const override;
    bool writePng(const std::string& path) const override;

    bool valid() const { return bitmap_ != nullptr; }
    Gdiplus::GpBitmap* image() const { return bitmap_; }
    uint32_t* data() { return pixels_.data(); }

private:
    int32_t width_;
    int32_t height_;
    std::vector<uint32_t> pixels_;
    Gdiplus::GpBitmap* bitmap_ = nullptr;
};

}  // namespace bf
