/*
 * A parameter-display label that keeps its own copy of a text and draws it with a bitmap font over
 * an image, a picture under it or a framed box, all transparent by default.
 */
#include "gui/widgets/Label.h"

#include "gui/toolkit/DrawContext.h"

#include <cstring>

namespace bf {

COrvLabel::COrvLabel(const CRect& size, const char* initialText) : CParamDisplay(size)
{
    setTag(0);
    setBackColor(kTransparentCColor);
    setFrameColor(kTransparentCColor);
    setText(initialText);
}

void COrvLabel::setText(const char* newText)
{
    // Text longer than kMaxTextLength bytes is cut to that length; null gives an empty text.
    const size_t n = newText != nullptr ? strnlen(newText, kMaxTextLength) : 0;
    std::memcpy(text, newText != nullptr ? newText : "", n);
    text[n] = 0;
    setDirty();
}

void COrvLabel::setImage(CBitmap* bitmap)
{
    image = bitmap;
    if (bitmap != nullptr) {
        CRect size = getViewSize();
        // The label takes the picture's size and keeps its top-left corner.
        size.setSize(bitmap->getSize());
        setViewSize(size);
    }
    setDirty();
}

void COrvLabel::setTextOffset(int32_t x, int32_t y)
{
    textOffsetX = x;
    textOffsetY = y;
    setDirty();
}

void COrvLabel::draw(CDrawContext* context)
{
    const CRect& size = getViewSize();
    if (image) {
        // image is drawn from its own corner, while imageUnder is drawn from the label's position
        // within it.
        context->drawBitmap(image.get(), size, CPoint(0, 0), 1.f);
    } else if (imageUnder) {
        context->drawBitmap(imageUnder.get(), size, size.getTopLeft(), 1.f);
    } else {
        context->drawFramedBox(size, getBackColor(), getFrameColor());
    }
    if (showText && bmpFont) {
        const CRect textRect(size.left + textOffsetX, size.top + textOffsetY, size.right,
                             size.bottom - 1);
        CPoint start = textRect.getTopLeft();
        // Example: a 100-pixel text area with a 60-pixel text leaves room 40, so centring starts
        // the text 20 pixels in and right alignment 40 pixels in.
        const CCoord room = textRect.getWidth() - bmpFont->stringWidth(text);
        // A text wider than the label is never shifted left of it.
        if (getHoriAlign() == kCenterText && room > 0)
            start.x += room / 2;
        else if (getHoriAlign() == kRightText && room > 0)
            start.x += room;
        bmpFont->drawString(text, context, start, textRect, CBmpFont::kAlignTop);
    }
    setDirty(false);
}

}  // namespace bf
