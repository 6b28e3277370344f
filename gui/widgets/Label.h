#pragma once
// COrvLabel: a line of text in a bitmap font over a picture: its own image, the page picture
// behind it, or a background colour. The horizontal alignment is CParamDisplay's (left, centre,
// right); a text wider than the label starts at its left edge.
//
// Thread: MT only.
#include "gui/toolkit/ParamDisplay.h"
#include "gui/widgets/BmpFont.h"

#include <cstdint>

namespace bf {

class COrvLabel : public CParamDisplay
{
public:
    static constexpr int32_t kMaxTextLength = 255;  // longer texts are cut

    // No listener, tag 0; transparent background and frame colours.
    COrvLabel(const CRect& size, const char* text = nullptr);

    // Copies at most kMaxTextLength bytes of `text` (null: empty) and marks the label dirty.
    void setText(const char* text);
    const char* getText() const { return text; }
    // Drawn as the background at source offset 0,0; the label takes the picture's size,
    // keeping its top-left corner. Null removes it.
    void setImage(CBitmap* bitmap);
    CBitmap* getImage() const { return image.get(); }
    void setFont(CBmpFont* font) { bmpFont = font; }
    CBmpFont* getFont() const { return bmpFont.get(); }
    // Offset of the text from the left and top edges, pixels.
    void setTextOffset(int32_t x, int32_t y);

    void draw(CDrawContext* context) override;

    // The page picture: drawn with the label's own top-left as source offset, so the label
    // shows the picture behind it (used when there is no image).
    SharedPointer<CBitmap> imageUnder;
    bool showText = true;

private:
    char text[kMaxTextLength + 1] = {};
    SharedPointer<CBitmap> image;
    SharedPointer<CBmpFont> bmpFont;
    int32_t textOffsetX = 0;
    int32_t textOffsetY = 0;
};

}  // namespace bf
