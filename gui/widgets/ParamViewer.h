#pragma once
// CParamViewer: the small info box whose text the composer and groove views set (the name of
// the groove in play). It draws its picture (or a framed colour) and the text vertically
// centred in a bitmap font; hidden, it draws nothing, so its area shows what lies behind it.
//
// Thread: MT only.
#include "gui/toolkit/ParamDisplay.h"
#include "gui/widgets/BmpFont.h"

#include <cstddef>
#include <memory>

namespace bf {

class CParamViewer : public CParamDisplay
{
public:
    // `image` null: the box is filled with `fill` and framed with `frame`.
    CParamViewer(const CRect& size, CBitmap* image, CBmpFont* font, const CColor& fill,
                 const CColor& frame);

    // Copies `text` (null: empty); the buffer grows to fit and never shrinks.
    void setText(const char* text);
    const char* getText() const { return text.get(); }
    // Marks the box dirty; hiding also asks for its area to be redrawn from behind.
    void setShown(bool state);
    bool isShown() const { return shown; }

    void draw(CDrawContext* context) override;

private:
    SharedPointer<CBitmap> image;
    SharedPointer<CBmpFont> bmpFont;
    CColor fillColor;
    CColor frameColor;
    std::unique_ptr<char[]> text;
    size_t capacity = 0;
    bool shown = true;
};

}  // namespace bf
