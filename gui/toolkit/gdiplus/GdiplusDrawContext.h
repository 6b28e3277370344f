#pragma once
// CDrawContext drawing with GDI+ into a picture or a device context. It interprets the state
// exactly as the Cairo context does: the device clip, then the transform, pixel centres at
// half coordinates, anti-aliased shapes and greyscale anti-aliased text.
// Thread: MT only.
#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/gdiplus/GdiplusApi.h"

#include <string>

namespace bf {

class GdiplusDrawContext final : public CDrawContext
{
public:
    // Takes over `graphics`; `surface` is its drawable area in device pixels.
    GdiplusDrawContext(Gdiplus::GpGraphics* graphics, const CRect& surface);
    ~GdiplusDrawContext() override;

    void drawRect(const CRect& rect, CDrawStyle style) override;
    void drawEllipse(const CRect& rect, CDrawStyle style) override;
    void drawLine(const CPoint& start, const CPoint& end) override;
    void clearRect(const CRect& rect) override;
    void drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset, float alpha) override;
    void drawBitmapScaled(CBitmap* bitmap, const CRect& dest, const CRect& source,
                          float alpha) override;
    void drawString(const char* utf8, const CRect& rect, CHoriTxtAlign align) override;
    CCoord getStringWidth(const char* utf8) override;

private:
    // Saves the GDI+ state and applies clip and transform; false when nothing can show.
    bool begin();
    void end();
    // The colour with the global alpha applied.
    Gdiplus::ARGB argb(const CColor& color) const;
    void paint(Gdiplus::GpPath* path, CDrawStyle style);
    void fill(Gdiplus::GpPath* path, Gdiplus::ARGB color);
    void stroke(Gdiplus::GpPath* path);
    // The part `part` of a picture's pixels drawn into `dest` (current coordinates).
    void drawPart(Gdiplus::GpBitmap* image, const CRect& part, const CRect& dest, bool smooth,
                  float alpha);
    // The font of the state, made when it changed; null when no family could be found.
    Gdiplus::GpFont* font();

    Gdiplus::GpGraphics* graphics_;
    Gdiplus::GraphicsState saved_ = 0;
    Gdiplus::GpStringFormat* format_ = nullptr;
    Gdiplus::GpFont* font_ = nullptr;
    CFontDesc fontDesc_;
    double ascent_ = 0;   // pixels above the baseline of font_
    double descent_ = 0;  // pixels below it
};

}  // namespace bf
