/*
 * A box that draws two lines of text and, on a left click, builds a fresh popup menu from the rows
 * the refresh callback returns. The menu opens under the box's bottom-left corner and passes the
 * chosen row to the chosen callback. The view holds one reference to the current menu and drops it
 * when a new one is built and on destruction. It closes the menu when the view is removed from its
 * parent.
 */
#include "gui/widgets/KitPicker.h"

#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"

namespace bf {

CKitPicker::CKitPicker(const CRect& size) : CView(size), menu_(new CPopupMenu()) {}

CKitPicker::~CKitPicker()
{
    menu_->close();
    menu_->forget();
}

void CKitPicker::setLines(const std::string& title, const std::string& detail)
{
    // Unchanged lines cause no redraw.
    if (title == title_ && detail == detail_)
        return;
    title_ = title;
    detail_ = detail;
    invalid();
}

void CKitPicker::setMenu(std::function<std::vector<std::string>()> refresh,
                         std::function<void(int32_t)> chosen)
{
    refresh_ = std::move(refresh);
    chosen_ = std::move(chosen);
}

bool CKitPicker::openMenu()
{
    CFrame* frame = getFrame();
    if (frame == nullptr || !refresh_ || menu_->isOpen())
        return false;
    // A new menu each time: the rows may have changed since.
    menu_->forget();
    menu_ = new CPopupMenu();
    for (const std::string& row : refresh_())
        menu_->addItem(row);
    // With no rows nothing opens; the new empty menu stays until the next call.
    if (menu_->getItemCount() == 0)
        return false;
    CPoint where(getViewSize().left, getViewSize().bottom);
    localToFrame(where);
    // The row passed on is the index into the list that refresh returned for this opening.
    return menu_->popup(frame, where, [this](int32_t row) {
        if (chosen_)
            chosen_(row);
    });
}

void CKitPicker::draw(CDrawContext* context)
{
    const CRect& box = getViewSize();
    context->drawFramedBox(box, backColor, frameColor);
    CFontDesc font;
    font.style = kBoldFace;
    context->setFont(font);
    context->setFontColor(textColor);
    // Example: a box with its top at 100 draws the title in y 103..119 and the detail one line
    // lower, 8 pixels in from the left edge and 6 from the right.
    CRect line(box.left + 8, box.top + 3, box.right - 6, box.top + 3 + kLineHeight);
    context->drawString(title_.c_str(), line, kLeftText);
    context->setFont(CFontDesc());
    context->setFontColor(detailColor);
    line.offset(0, kLineHeight);
    context->drawString(detail_.c_str(), line, kLeftText);
    setDirty(false);
}

CMouseEventResult CKitPicker::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    openMenu();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool CKitPicker::removed(CView* parent)
{
    menu_->close();
    return CView::removed(parent);
}

}  // namespace bf
