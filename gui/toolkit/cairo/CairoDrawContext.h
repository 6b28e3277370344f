#pragma once
// CDrawContext drawing with Cairo into any Cairo surface (image surfaces here).
// Thread: MT only.
#include "gui/toolkit/DrawContext.h"

#include <cairo.h>

namespace bf {

class CairoDrawContext final : public CDrawContext
{
public:
    // Draws into `surface` (an image surface; its size is the surface rectangle). The context
    // keeps its own reference to the surface.
    explicit CairoDrawContext(cairo_surface_t* surface);
    ~CairoDrawContext() override;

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
    // Saves the cairo state and applies clip and transform; false when nothing can show.
    bool begin();
    void end();
    void setColor(const CColor& color);
    void paintPath(CDrawStyle style);
    void applyFont();

    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace bf
