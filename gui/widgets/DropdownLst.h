#pragma once
// CDropdownLst: a closed selection box that shows the chosen item's text and opens a list of
// the items below itself (a CLst, tag 9999, owned by the box). Choosing an item closes the
// list, sets the value to index / 128 and tells the listener; a click outside the open list
// closes it without a choice.
//
// The listener also hears of the list opening and closing: valueChanged with the list as the
// control (tag kPopupTag).
//
// Thread: MT only.
#include "gui/toolkit/Control.h"
#include "gui/widgets/BmpFont.h"
#include "gui/widgets/Lst.h"

#include <cstdint>
#include <memory>
#include <string>

namespace bf {

class CDropdownLst : public CControl
{
public:
    static constexpr int32_t kPopupTag = 9999;

    // The list starts just below the box, as wide as it.
    CDropdownLst(const CRect& size, IControlListener* listener, int32_t tag);
    ~CDropdownLst() override;

    // --- items (the list grows to hold them)
    void addItem(const char* text);
    void clearItems();
    int32_t getItemCount() const { return itemCount; }

    // Shown instead of the item's text when set (copied); null removes it.
    void setCustomText(const char* text);
    // The box's text font and the list's hover font (the list's rows use the first).
    void setFonts(CBmpFont* font, CBmpFont* hover);
    // Offset of the text from the box's top-left corner, pixels [5, 0].
    void setTextOffset(CCoord x, CCoord y);
    // The list's left edge moves left by a, its right edge right by b.
    void widenPopup(CCoord a, CCoord b);
    // Moves the list down by dy pixels.
    void movePopup(CCoord dy);
    // 1: the open list goes into the frame (above everything); 0: into the box's container.
    void setOpenInFrame(int32_t mode) { openInFrame = mode; }
    // Box colours; also the list's background and frame colours.
    void setFillColor(const CColor& color);
    void setFrameColor(const CColor& color);

    // The list reports a chosen row. Also callable directly.
    void itemChosen(int32_t index);
    void open();
    void close();

    CLst* getPopup() const { return popup.get(); }
    int32_t getSelectedIndex() const { return selectedIndex; }
    // The selected item's text ("" when none).
    const char* getSelectedText() const { return selectedText.c_str(); }
    // Null when none is set.
    const char* getCustomText() const { return customText ? customText->c_str() : nullptr; }
    bool isOpen() const { return open_; }
    bool isClosing() const { return closing; }

    // value: index = int(value × 128), at most the last item; the box shows that item.
    void setValue(float value) override;
    // Draws the background picture (CView::setBackground; source offset = the box's top-left,
    // as for the page picture) or the fill and frame colours (with showArrow, an arrow at the
    // right end), then the text.
    void draw(CDrawContext* context) override;
    void setMouseEnabled(bool state) override;
    // A left click (without Alt) opens the list.
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

    bool showText = true;
    // Without a picture: a small downward arrow at the right end, in the arrow colour.
    bool showArrow = false;
    CColor arrowColor{154, 160, 168, 255};

private:
    void resizePopup();
    void tellListener(CControl* control);

    SharedPointer<CLst> popup;
    int32_t selectedIndex = 0;
    int32_t itemCount = 0;
    std::string selectedText;
    std::unique_ptr<std::string> customText;
    bool open_ = false;
    bool closing = false;
    int32_t openInFrame = 0;
    SharedPointer<CBmpFont> bmpFont;
    SharedPointer<CBmpFont> hoverFont;
    CPoint textOffset{5, 0};
    CColor fillColor{0, 0, 0, 255};
    CColor frameColor{127, 127, 127, 255};
    int32_t redrawCount = 0;
};

}  // namespace bf
