/*
 * An info box that owns a text buffer. The buffer is zero-filled at construction, and setText only
 * grows it. setShown switches drawing on and off and asks for a repaint. draw paints the picture,
 * or a framed box when there is none, then the text.
 */
#include "gui/widgets/ParamViewer.h"

#include "gui/toolkit/DrawContext.h"

#include <cstring>
#include <new>

namespace bf {

namespace {
constexpr size_t kInitialTextCapacity = 256;
}

CParamViewer::CParamViewer(const CRect& size, CBitmap* picture, CBmpFont* font, const CColor& fill,
                           const CColor& frame)
    : CParamDisplay(size),
      image(picture),
      bmpFont(font),
      fillColor(fill),
      frameColor(frame),
      text(new char[kInitialTextCapacity]()),
      capacity(kInitialTextCapacity)
{}

void CParamViewer::setText(const char* newText)
{
    if (newText == nullptr)
        newText = "";
    const size_t n = std::strlen(newText);
    // A 300-character text needs 301 bytes, more than 256, so the buffer becomes 301 bytes; a
    // later 10-character text reuses it.
    if (n + 1 > capacity) {
        std::unique_ptr<char[]> grown(new (std::nothrow) char[n + 1]);
        // If allocation fails, the old text and capacity stay and the box is not marked dirty.
        if (!grown)
            return;
        text = std::move(grown);
        capacity = n + 1;
    }
    std::memcpy(text.get(), newText, n + 1);
    setDirty();
}

void CParamViewer::setShown(bool state)
{
    shown = state;
    setDirty();
    // Hidden, the box draws nothing: its container repaints the area from behind.
    if (!state)
        invalid();
}

void CParamViewer::draw(CDrawContext* context)
{
    // The dirty mark is cleared before the hidden check, so a hidden box ends clean too.
    setDirty(false);
    if (!shown)
        return;
    const CRect& size = getViewSize();
    if (image) {
        // The picture is drawn at its own size from the view's top-left, not stretched to the
        // view.
        context->drawBitmap(image.get(), CRect(size.getTopLeft(), image->getSize()), CPoint(0, 0),
                            1.f);
    } else {
        context->drawFramedBox(size, fillColor, frameColor);
    }
    if (bmpFont) {
        // The text area is inset 3 px from the left and 1 px from the bottom; the string origin
        // sits 1 px above the top.
        const CRect layout(size.left + 3, size.top, size.right, size.bottom - 1);
        bmpFont->drawString(text.get(), context, CPoint(size.left + 3, size.top - 1), layout,
                            CBmpFont::kAlignMiddle);
    }
}

}  // namespace bf
