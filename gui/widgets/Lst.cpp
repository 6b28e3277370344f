/*
 * Implements the column list. Rows are appended to a singly linked list that also keeps a tail
 * pointer, and they are laid out top to bottom in columns of kRowsPerColumn, each column
 * getColumnWidth pixels wide. rowRect (index to rectangle) and indexAt (point to index) are the
 * two mappings that draw, hover and the mouse handlers rely on. A list owned by a drop-down
 * registers a frame mouse observer when it is attached and unregisters it when it is removed or
 * destroyed, so that a click outside the list closes its owner.
 */
#include "gui/widgets/Lst.h"

#include "gui/toolkit/DrawContext.h"
#include "gui/widgets/DropdownLst.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace bf {

CLst::CLst(const CRect& size, IControlListener* listener, int32_t tag) : CParamDisplay(size)
{
    setListener(listener);
    setTag(tag);
    setBackColor(CColor(0, 0, 0, 255));
    setFrameColor(CColor(127, 127, 127, 255));
}

CLst::~CLst()
{
    // The observer is a member of this object, so it must leave the frame before the list is
    // destroyed.
    if (observedFrame_ != nullptr)
        observedFrame_->unregisterMouseObserver(&outsideClick_);
    // Unlink iteratively: a long list must not recurse once per node.
    while (head_)
        head_ = std::move(head_->next);
}

SList* CLst::addItem(const char* name, bool mark)
{
    return addItem(name, nullptr, mark);
}

SList* CLst::addItem(const char* name, std::unique_ptr<SListRow> row, bool mark)
{
    auto node = std::make_unique<SList>();
    // strnlen stops at kMaxName, and the 129-byte name array keeps room for the terminator: a
    // 200-byte name keeps its first 128 bytes.
    const size_t n = name != nullptr ? strnlen(name, SList::kMaxName) : 0;
    if (n > 0)
        std::memcpy(node->name, name, n);
    node->name[n] = 0;
    node->mark = mark;
    node->row = std::move(row);
    // The raw pointer is taken before the move, because `node` is empty afterwards.
    SList* added = node.get();
    // The tail pointer makes each append constant time, with no walk along the list.
    if (tail_ != nullptr)
        tail_->next = std::move(node);
    else
        head_ = std::move(node);
    tail_ = added;
    ++count_;
    setDirty();
    return added;
}

void CLst::clearItems()
{
    while (head_)
        head_ = std::move(head_->next);
    tail_ = nullptr;
    count_ = 0;
    // Resetting the hover keeps an old index from highlighting a row of the new contents.
    hoverIndex_ = -1;
    setDirty();
}

const SList* CLst::getItem(int32_t index) const
{
    if (index < 0 || index >= count_)
        return nullptr;
    // The walk from the head makes lookup linear in the index.
    const SList* node = head_.get();
    for (int32_t i = 0; i < index && node != nullptr; ++i)
        node = node->next.get();
    return node;
}

const char* CLst::getItemText(int32_t index) const
{
    const SList* node = getItem(index);
    return node != nullptr ? node->name : nullptr;
}

void CLst::setFonts(CBmpFont* font, CBmpFont* hoverFont)
{
    font_ = font;
    hoverFont_ = hoverFont;
    setDirty();
}

void CLst::setRowHeight(CCoord height)
{
    // A row height of at least 1 keeps the division in indexAt defined.
    rowHeight_ = std::max<CCoord>(1, height);
    setDirty();
}

void CLst::setColumnWidth(CCoord width)
{
    // Negative widths become 0, which means the list's full width.
    columnWidth_ = std::max<CCoord>(0, width);
    setDirty();
}

CCoord CLst::getColumnWidth() const
{
    return columnWidth_ > 0 ? columnWidth_ : getWidth();
}

void CLst::setTextOffset(CCoord x, CCoord y)
{
    textOffset_ = CPoint(x, y);
    setDirty();
}

CPoint CLst::sizeForItems(int32_t count) const
{
    if (count <= 0)
        return CPoint(getColumnWidth(), 0);
    // 30 items give (30 + 26) / 27 = 2 columns of 27 rows; 10 items give one column of 10 rows; no
    // items give one column width and no height.
    const int32_t columns = (count + kRowsPerColumn - 1) / kRowsPerColumn;
    const int32_t rows = std::min(count, kRowsPerColumn);
    return CPoint(getColumnWidth() * columns, rowHeight_ * rows);
}

CRect CLst::rowRect(int32_t index) const
{
    const CRect& size = getViewSize();
    const CCoord width = getColumnWidth();
    // Index 28 falls in column 1, row 1.
    const CCoord left = size.left + (index / kRowsPerColumn) * width;
    const CCoord top = size.top + (index % kRowsPerColumn) * rowHeight_;
    return CRect(left, top, left + width, top + rowHeight_);
}

int32_t CLst::indexAt(const CPoint& where) const
{
    const CRect& size = getViewSize();
    if (!size.pointInside(where))
        return -1;
    const CCoord width = getColumnWidth();
    // A zero-width list with no column width set would divide by zero.
    if (width <= 0)
        return -1;
    // Example: column width 100 and row height 12, with a point 150 right and 30 below the
    // top-left, gives column 1, row 2 and index 29, if there are that many rows.
    const auto column = static_cast<int64_t>(std::floor((where.x - size.left) / width));
    const auto row = static_cast<int64_t>(std::floor((where.y - size.top) / rowHeight_));
    if (row < 0 || row >= kRowsPerColumn || column < 0)
        return -1;
    // The 64-bit product cannot overflow however many columns the point lies across.
    const int64_t index = row + column * kRowsPerColumn;
    return index < count_ ? static_cast<int32_t>(index) : -1;
}

void CLst::setHoverIndex(int32_t index)
{
    if (index == hoverIndex_)
        return;
    hoverIndex_ = index;
    setDirty();
}

bool CLst::hover(const CPoint& where)
{
    CPoint p = where;
    // Converts frame coordinates into the parent coordinates that indexAt expects.
    if (CView* parent = getParentView())
        parent->frameToLocal(p);
    const int32_t index = indexAt(p);
    setHoverIndex(index);
    return index >= 0;
}

void CLst::clearHover()
{
    setHoverIndex(-1);
}

void CLst::draw(CDrawContext* context)
{
    drawBack(context);
    const SList* node = head_.get();
    for (int32_t i = 0; node != nullptr; ++i, node = node->next.get()) {
        const CRect row = rowRect(i);
        // Later rows only lie further right, so the loop stops at the first hidden column.
        if (row.left >= getViewSize().right)
            break;  // columns beyond the right edge are not shown
        CBmpFont* font = i == hoverIndex_ && hoverFont_ ? hoverFont_.get() : font_.get();
        CCoord x = row.left + textOffset_.x;
        if (node->row && node->row->icon) {
            CBitmap* icon = node->row->icon.get();
            // The icon is centred in the row, and the text starts 2 pixels after it.
            const CCoord y = row.top + std::floor((row.getHeight() - icon->getHeight()) / 2);
            context->drawBitmap(icon, CRect(CPoint(x, y), icon->getSize()), CPoint(0, 0), 1.f);
            x += icon->getWidth() + 2;
        }
        // Without a font, the icon is still drawn and only the text is skipped.
        if (font == nullptr)
            continue;
        // The buffer has room for the name, both brackets and the terminator; "Drums  " is drawn
        // as "[Drums]".
        char marked[SList::kMaxName + 3];
        const char* text = node->name;
        if (node->mark) {
            int length = static_cast<int>(std::strlen(node->name));
            while (length > 0 && node->name[length - 1] == ' ')
                --length;
            std::snprintf(marked, sizeof marked, "[%.*s]", length, node->name);
            text = marked;
        }
        const CRect layout(row.left, row.top + textOffset_.y, row.right,
                           row.bottom + textOffset_.y);
        font->drawString(text, context, CPoint(x, layout.top), layout, CBmpFont::kAlignMiddle);
    }
    setDirty(false);
}

IControlListener* CLst::reportTarget() const
{
    if (getListener() != nullptr)
        return getListener();
    return owner_ != nullptr ? owner_->getListener() : nullptr;
}

// value_ holds the marker only for the listener's call and is then restored; the reference keeps
// the list alive during the call.
void CLst::report(float value)
{
    IControlListener* target = reportTarget();
    if (target == nullptr)
        return;
    SharedPointer<CLst> keep(this);
    const float saved = value_;
    value_ = value;
    target->valueChanged(this);
    value_ = saved;
}

CMouseEventResult CLst::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    const int32_t index = indexAt(where);
    if (index >= 0) {
        SharedPointer<CLst> keep(this);
        // An owned list has no listener, so it skips the edit pair and valueChanged and reports
        // only through itemChosen.
        const bool bracket = getListener() != nullptr;
        if (bracket)
            beginEdit();
        // In fraction mode, row 3 of 12 gives 0.25.
        setValue(valueMode_ == kValueFraction ? static_cast<float>(index) / count_
                                              : static_cast<float>(index));
        if (bracket)
            valueChanged();
        if (owner_ != nullptr)
            owner_->itemChosen(index);
        if (bracket)
            endEdit();
        setDirty();
    }
    // Clicks that miss every row are still consumed, with no change.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult CLst::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    setHoverIndex(indexAt(where));
    return kMouseEventHandled;
}

CMouseEventResult CLst::onMouseEntered(CPoint& where, const CButtonState& buttons)
{
    setHoverIndex(indexAt(where));
    report(kListMouseEntered);
    return kMouseEventHandled;
}

CMouseEventResult CLst::onMouseExited(CPoint& where, const CButtonState& buttons)
{
    setHoverIndex(-1);
    report(kListMouseLeft);
    return kMouseEventHandled;
}

bool CLst::attached(CView* parent)
{
    const bool result = CParamDisplay::attached(parent);
    // Registers only for owned lists and only once; observedFrame_ records the frame so that
    // removal and destruction unregister from that same frame.
    if (owner_ != nullptr && observedFrame_ == nullptr) {
        observedFrame_ = getFrame();
        if (observedFrame_ != nullptr)
            observedFrame_->registerMouseObserver(&outsideClick_);
    }
    return result;
}

bool CLst::removed(CView* parent)
{
    if (observedFrame_ != nullptr) {
        observedFrame_->unregisterMouseObserver(&outsideClick_);
        observedFrame_ = nullptr;
    }
    // Clears the hover so the list does not come back with a stale highlighted row.
    hoverIndex_ = -1;
    return CParamDisplay::removed(parent);
}

CMouseEventResult CLst::OutsideClick::onMouseDown(CFrame* frame, const CPoint& where,
                                                  const CButtonState& buttons)
{
    CDropdownLst* owner = list_.owner_;
    // Does nothing unless the owner's pop-up is open and the list is shown.
    if (owner == nullptr || !list_.isVisible() || !owner->isOpen())
        return kMouseEventNotHandled;
    CPoint inList = where;
    if (CView* parent = list_.getParentView())
        parent->frameToLocal(inList);
    // A click inside the list is left for the list's own onMouseDown.
    if (list_.getViewSize().pointInside(inList))
        return kMouseEventNotHandled;
    // A click on the box itself only closes the list (it would open it again otherwise).
    CPoint inBox = where;
    if (CView* boxParent = owner->getParentView())
        boxParent->frameToLocal(inBox);
    const bool onBox = owner->isAttached() && owner->getViewSize().pointInside(inBox);
    owner->close();
    // Outside the box the close is reported as not handled; on the box it is reported as handled.
    return onBox ? kMouseEventHandled : kMouseEventNotHandled;
}

}  // namespace bf
