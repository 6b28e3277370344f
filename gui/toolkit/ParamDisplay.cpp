/*
 * Draws a control's value as text. draw paints the background first, then the text from valueText,
 * which tries the optional converter and otherwise formats the number; the style bits switch off
 * the frame, the text or all drawing.
 */
#include "gui/toolkit/ParamDisplay.h"

#include <cstdio>

namespace bf {

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, int32_t style)
    : CControl(size, nullptr, -1, background), style_(style)
{}

std::string CParamDisplay::valueText() const
{
    std::string text;
    if (toString_ && toString_(getValue(), text))
        return text;
    char buffer[64];
    // The precision is clamped to 0..12, so precision 20 prints 12 digits and −1 prints none; with
    // precision 2 the value 0.4567 becomes "0.46".
    const int digits = precision_ < 0 ? 0 : (precision_ > 12 ? 12 : precision_);
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, static_cast<double>(getValue()));
    return buffer;
}

void CParamDisplay::drawBack(CDrawContext* context)
{
    if (CBitmap* background = getBackground()) {
        background->draw(context, getViewSize());
        return;
    }
    // A transparent display with no picture paints nothing behind its text.
    if (getTransparency())
        return;
    context->setFillColor(backColor_);
    context->drawRect(getViewSize(), kDrawFilled);
    if (!(style_ & kNoFrame)) {
        context->drawInnerFrame(getViewSize(), frameColor_);
    }
}

void CParamDisplay::draw(CDrawContext* context)
{
    if (!(style_ & kNoDrawStyle)) {
        drawBack(context);
        if (!(style_ & kNoTextStyle)) {
            context->setFont(font_);
            context->setFontColor(fontColor_);
            const std::string text = valueText();
            context->drawString(text.c_str(), getViewSize(), align_);
        }
    }
    // The dirty flag is cleared even when kNoDrawStyle skipped all drawing.
    setDirty(false);
}

}  // namespace bf
