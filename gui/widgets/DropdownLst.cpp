/*
 * A selection box that owns a hidden list view and keeps the list's fonts, colours, text offset
 * and size in step with its own settings. open() puts the list into the frame or the box's
 * container and shows it. A chosen row comes back through itemChosen, which records the selection,
 * closes the list and sets the control value to index / 128. close() hides the list at once but
 * detaches it only after the frame's current event, and the closing flag blocks a new open until
 * then. setValue maps a value back to an index and its item text, which draw renders over the fill
 * or the background picture.
 */
#include "gui/widgets/DropdownLst.h"

#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"

#include <cmath>

namespace bf {

CDropdownLst::CDropdownLst(const CRect& size, IControlListener* listener, int32_t tag)
    : CControl(size, listener, tag)
{
    // A zero-height rectangle on the box's bottom edge; resizePopup gives it its height once items
    // or a font arrive.
    const CRect below(size.left, size.bottom, size.right, size.bottom);
    popup = makeOwned<CLst>(below, nullptr, kPopupTag);
    popup->setOwner(this);
    popup->setColumnWidth(size.getWidth());
    popup->setBackColor(fillColor);
    popup->setFrameColor(frameColor);
    popup->setTextOffset(textOffset.x, 0);
    // The list stays hidden and ignores the mouse until open() attaches it.
    popup->setMouseEnabled(false);
    popup->setVisible(false);
}

CDropdownLst::~CDropdownLst()
{
    // Detaches the list if it still sits in a container, as when the box goes while open or before
    // the deferred close has run.
    if (CView* parent = popup->getParentView()) {
        if (CViewContainer* container = parent->asViewContainer())
            container->removeView(popup.get(), true);
    }
    popup->setOwner(nullptr);
}

void CDropdownLst::resizePopup()
{
    CRect rect = popup->getViewSize();
    // Keeps the top-left corner and takes the size the list asks for to show every item, so the
    // list follows each add, clear, font change and widening.
    rect.setSize(popup->sizeForItems(itemCount));
    popup->setViewSize(rect);
}

void CDropdownLst::addItem(const char* text)
{
    popup->addItem(text);
    ++itemCount;
    resizePopup();
}

void CDropdownLst::clearItems()
{
    popup->clearItems();
    itemCount = 0;
    resizePopup();
}

void CDropdownLst::setCustomText(const char* text)
{
    if (text != nullptr)
        customText = std::make_unique<std::string>(text);
    else
        customText.reset();
    setDirty();
}

void CDropdownLst::setFonts(CBmpFont* font, CBmpFont* hover)
{
    bmpFont = font;
    hoverFont = hover;
    popup->setFonts(font, hover);
    // Rows a little taller than the font's glyphs.
    if (font != nullptr && font->getLineHeight() > 0) {
        // Example: a line height of 12 gives rows of 15 pixels.
        popup->setRowHeight(font->getLineHeight() + 3);
        resizePopup();
    }
    setDirty();
}

void CDropdownLst::setTextOffset(CCoord x, CCoord y)
{
    textOffset = CPoint(x, y);
    popup->setTextOffset(x, 0);
    setDirty();
}

void CDropdownLst::widenPopup(CCoord a, CCoord b)
{
    CRect rect = popup->getViewSize();
    // Example: a = 4 and b = 6 on an 80-pixel list move its left edge 4 pixels left and make the
    // column 90 wide, so the right edge moves 6 pixels right.
    rect.left -= a;
    popup->setColumnWidth(popup->getColumnWidth() + a + b);
    rect.setSize(popup->sizeForItems(itemCount));
    popup->setViewSize(rect);
}

void CDropdownLst::movePopup(CCoord dy)
{
    CRect rect = popup->getViewSize();
    rect.offset(0, dy);
    popup->setViewSize(rect);
}

void CDropdownLst::setFillColor(const CColor& color)
{
    fillColor = color;
    popup->setBackColor(color);
    setDirty();
}

void CDropdownLst::setFrameColor(const CColor& color)
{
    frameColor = color;
    popup->setFrameColor(color);
    setDirty();
}

void CDropdownLst::tellListener(CControl* control)
{
    if (IControlListener* listener = getListener())
        listener->valueChanged(control);
}

void CDropdownLst::open()
{
    // Refuses while the deferred close of an earlier open has not finished, so the list is never
    // added twice.
    if (open_ || closing)
        return;
    CView* parent = getParentView();
    CViewContainer* container = parent != nullptr ? parent->asViewContainer() : nullptr;
    CFrame* frame = getFrame();
    // Only mode 1 uses the frame; any other value uses the box's parent container, and without
    // that target nothing opens.
    CViewContainer* target = openInFrame == 1 ? frame : container;
    if (target == nullptr)
        return;
    // Holds the box alive while the listener and focus calls below run.
    SharedPointer<CDropdownLst> keep(this);
    popup->setMouseEnabled(true);
    popup->setVisible(true);
    if (openInFrame == 1 && container != nullptr) {
        // Just below the box, in frame coordinates.
        CPoint origin(0, 0);
        container->localToFrame(origin);
        // An origin of (0, 0) means the container's coordinates are the frame's, so the rectangle
        // set at construction already fits.
        if (origin != CPoint(0, 0)) {
            CRect rect = popup->getViewSize();
            rect.moveTo(origin.x + getViewSize().left, origin.y + getViewSize().bottom);
            popup->setViewSize(rect);
        }
    }
    // The container takes a reference of its own; the box keeps its own.
    popup->remember();
    // On failure the extra reference, mouse state and visibility are undone, and the box stays
    // closed.
    if (!target->addView(popup.get())) {
        popup->forget();
        popup->setMouseEnabled(false);
        popup->setVisible(false);
        return;
    }
    popup->setDirty();
    if (openInFrame == 1)
        frame->setFocusView(popup.get());
    // The listener hears of the opening with the list as the control; open_ is set only
    // afterwards.
    tellListener(popup.get());
    open_ = true;
}

void CDropdownLst::close()
{
    if (closing || !open_)
        return;
    // The list is hidden at once; the flag keeps open() and a second close() out until finish
    // runs.
    open_ = false;
    closing = true;
    popup->setMouseEnabled(false);
    popup->setVisible(false);
    popup->invalid();
    SharedPointer<CDropdownLst> keep(this);
    // finish takes the list out of whatever holds it, tells the listener of the closing and
    // redraws the box; it holds a copy of keep, so the box lives until it has run.
    auto finish = [keep]() {
        CDropdownLst* box = keep.get();
        CLst* list = box->popup.get();
        if (CView* parent = list->getParentView()) {
            // Keeps the parent alive while the list is taken out of it and the parent is
            // invalidated.
            SharedPointer<CView> holder(parent);
            if (CViewContainer* container = parent->asViewContainer())
                container->removeView(list, true);
            parent->invalid();
        }
        box->tellListener(list);
        box->setDirty();
        box->closing = false;
    };
    // Inside a frame the removal waits until the current event has been processed; without a frame
    // it runs at once.
    if (CFrame* frame = getFrame())
        frame->doAfterEventProcessing(finish);
    else
        finish();
}

void CDropdownLst::itemChosen(int32_t index)
{
    SharedPointer<CDropdownLst> keep(this);
    selectedIndex = index;
    // When the list is closed only the index is stored; selectedText keeps its old value.
    if (open_) {
        const char* text = popup->getItemText(index);
        selectedText = text != nullptr ? text : "";
        close();
    }
    // Example: index 3 gives 3 / 128 = 0.0234375; index -1 gives a negative value.
    const float newValue = static_cast<float>(index) / 128.f;
    const bool changed = newValue != getValue();
    CControl::setValue(newValue);
    // With a custom text set, the listener is told even when the same row is chosen again.
    if (changed || customText)
        valueChanged();
    setDirty();
    if (CFrame* frame = getFrame())
        frame->setDirty();
    // draw keeps the box dirty for two more passes.
    redrawCount = 2;
}

void CDropdownLst::setValue(float value)
{
    CControl::setValue(value);
    const double scaled = static_cast<double>(value) * 128.0;
    int32_t index;
    // NaN and values at or below −1/128 select nothing; large values the last item.
    if (!(scaled > -1.0))
        index = -1;
    else if (scaled >= itemCount)
        index = itemCount - 1;
    else
        index = static_cast<int32_t>(scaled);
    selectedIndex = index;
    const char* text = popup->getItemText(index);
    selectedText = text != nullptr ? text : "";
    setDirty();
}

void CDropdownLst::draw(CDrawContext* context)
{
    if (redrawCount > 0)
        --redrawCount;  // stays dirty for another pass
    else
        setDirty(false);
    const CRect& size = getViewSize();
    // A box of zero or negative height draws only the part of its parent's background picture that
    // lies under it, taken at the box's own position.
    if (size.getHeight() <= 0) {
        // Nothing but the container's picture under the box.
        if (CView* parent = getParentView()) {
            if (CBitmap* under = parent->getBackground())
                context->drawBitmap(under, size, size.getTopLeft(), 1.f);
        }
        return;
    }
    if (CBitmap* image = getBackground()) {
        context->drawBitmap(image, size, size.getTopLeft(), 1.f);
    } else {
        context->drawFramedBox(size, fillColor, frameColor);
        if (showArrow && size.getHeight() >= 8) {
            // Rows of 7, 5, 3 and 1 pixels, centred 6 pixels from the right edge.
            const CCoord cx = std::floor(size.right - 6);
            // Example: a box from y 10 to 30 gives top = floor(10 + 16 / 2) = 18, so the four rows
            // fill y 18 to 22.
            const CCoord top = std::floor(size.top + (size.getHeight() - 4) / 2);
            context->setFillColor(arrowColor);
            for (int32_t row = 0; row < 4; ++row)
                context->drawRect(CRect(cx - 3 + row, top + row, cx + 4 - row, top + row + 1),
                                  kDrawFilled);
        }
    }
    // The custom text, when set, replaces the selected item's text.
    const std::string& text = customText ? *customText : selectedText;
    if (showText && !text.empty() && bmpFont) {
        const CPoint start(size.left + textOffset.x, size.top + textOffset.y);
        bmpFont->drawString(text.c_str(), context, start, size, CBmpFont::kAlignMiddle);
    }
}

void CDropdownLst::setMouseEnabled(bool state)
{
    CControl::setMouseEnabled(state);
    invalid();
}

CMouseEventResult CDropdownLst::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // Alt-clicks, a disabled box and a box that hides its text all leave the click unhandled.
    if ((buttons & kAlt) || !getMouseEnabled() || !showText)
        return kMouseEventNotHandled;
    open();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

}  // namespace bf
