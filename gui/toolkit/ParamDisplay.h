#pragma once
// CParamDisplay: shows its value as text over a background picture or colour. It takes no
// mouse input of its own.
// Thread: MT only.
#include "gui/toolkit/Control.h"
#include "gui/toolkit/DrawContext.h"

#include <functional>
#include <string>

namespace bf {

class CParamDisplay : public CControl
{
public:
    enum Style : int32_t
    {
        kNoTextStyle = 1 << 0,  // no text
        kNoDrawStyle = 1 << 1,  // draws nothing at all
        kNoFrame = 1 << 2,      // no frame around the background colour
    };
    // Converts a value to its text; false leaves the default text.
    using ValueToString = std::function<bool(float value, std::string& text)>;

    explicit CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32_t style = 0);

    void setHoriAlign(CHoriTxtAlign align) { align_ = align; }
    CHoriTxtAlign getHoriAlign() const { return align_; }
    void setFont(const CFontDesc& font) { font_ = font; }
    const CFontDesc& getFont() const { return font_; }
    void setFontColor(const CColor& color) { fontColor_ = color; }
    const CColor& getFontColor() const { return fontColor_; }
    void setBackColor(const CColor& color) { backColor_ = color; }
    const CColor& getBackColor() const { return backColor_; }
    void setFrameColor(const CColor& color) { frameColor_ = color; }
    const CColor& getFrameColor() const { return frameColor_; }
    void setStyle(int32_t style) { style_ = style; }
    int32_t getStyle() const { return style_; }
    // Digits after the point of the default text [2].
    void setPrecision(int32_t digits) { precision_ = digits; }
    void setValueToStringFunction(ValueToString function) { toString_ = std::move(function); }

    // The text draw() shows for the current value.
    std::string valueText() const;
    void draw(CDrawContext* context) override;

protected:
    void drawBack(CDrawContext* context);

private:
    CHoriTxtAlign align_ = kCenterText;
    CFontDesc font_;
    CColor fontColor_ = kWhiteCColor;
    CColor backColor_ = kBlackCColor;
    CColor frameColor_ = kBlackCColor;
    int32_t style_;
    int32_t precision_ = 2;
    ValueToString toString_;
};

}  // namespace bf
