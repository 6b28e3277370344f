#pragma once
// CLst: a list of text rows in columns of 27, drawn in a bitmap font (the hovered row in the
// hover font). The rows are a linked list of SList nodes; a row whose mark is set is drawn in
// brackets ("[Heading]"). A click on a row makes its index the list's value (or index ÷ count)
// and tells the listener inside a begin/end edit pair.
//
// As the pop-up of a CDropdownLst ("owned" list) it has no listener of its own: a click on a
// row goes to the owner's itemChosen, the mouse entering and leaving it is reported to the
// owner's listener, and while it is shown a click anywhere outside it closes it.
//
// Mouse reports: entering the list tells the listener with the value 65535 (kListMouseEntered),
// leaving it with 65534 (kListMouseLeft); the value is restored afterwards.
//
// Thread: MT only.
#include "grooves/GrooveSlot.h"
#include "gui/OrvEditor.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/ParamDisplay.h"
#include "gui/widgets/BmpFont.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace bf {

class CDropdownLst;
class MidiEventList;

// What a browser row carries besides its name.
struct SListRow
{
    SharedPointer<CBitmap> icon;  // drawn left of the text; null for none
    GrooveSlot slot;
    const MidiEventList* events = nullptr;  // not owned
};

struct SList
{
    static constexpr size_t kMaxName = 128;

    char name[kMaxName + 1] = {};
    bool mark = false;  // drawn as "[name]" (trailing spaces removed)
    std::unique_ptr<SList> next;
    std::unique_ptr<SListRow> row;  // null for a plain text row
};

class CLst : public CParamDisplay, public IHoverList
{
public:
    static constexpr int32_t kRowsPerColumn = 27;

    enum ValueMode : int32_t
    {
        kValueIndex = 0,     // value = row index
        kValueFraction = 1,  // value = row index ÷ row count
    };

    // Dark background, grey frame, rows 12 pixels high, one column as wide as the list.
    CLst(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1);
    ~CLst() override;

    // --- rows
    // Appends a row; the name is cut at SList::kMaxName bytes (null: empty). Returns the node.
    SList* addItem(const char* name, bool mark = false);
    // Appends a browser row (takes the record).
    SList* addItem(const char* name, std::unique_ptr<SListRow> row, bool mark = false);
    void clearItems();
    int32_t getItemCount() const { return count_; }
    // Row `index`, or null.
    const SList* getItem(int32_t index) const;
    // The name of row `index`, or null.
    const char* getItemText(int32_t index) const;
    const SList* firstItem() const { return head_.get(); }

    // --- look
    void setFonts(CBmpFont* font, CBmpFont* hoverFont);
    CBmpFont* getFont() const { return font_.get(); }
    CBmpFont* getHoverFont() const { return hoverFont_.get(); }
    // Pixels; at least 1.
    void setRowHeight(CCoord height);
    CCoord getRowHeight() const { return rowHeight_; }
    // Pixels; 0 = the list's width (one column).
    void setColumnWidth(CCoord width);
    CCoord getColumnWidth() const;
    // Offset of each row's text from the row's left edge (x) and its vertically centred
    // position (y).
    void setTextOffset(CCoord x, CCoord y);
    // Height and width the rows of `count` items need (columns of kRowsPerColumn).
    CPoint sizeForItems(int32_t count) const;

    // --- behaviour
    void setValueMode(int32_t mode) { valueMode_ = mode; }
    int32_t getValueMode() const { return valueMode_; }
    // The drop-down this list pops up for (null: a free list).
    void setOwner(CDropdownLst* owner) { owner_ = owner; }
    CDropdownLst* getOwner() const { return owner_; }
    // The row under `where` (the list's parent coordinates), or −1.
    int32_t indexAt(const CPoint& where) const;
    // The row drawn in the hover font, or −1.
    int32_t getHoverIndex() const { return hoverIndex_; }

    // IHoverList: `where` in frame coordinates.
    bool hover(const CPoint& where) override;
    void clearHover() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    bool attached(CView* parent) override;
    bool removed(CView* parent) override;

private:
    // Closes the owner's pop-up on a click outside the list.
    class OutsideClick final : public IMouseObserver
    {
    public:
        explicit OutsideClick(CLst& list) : list_(list) {}
        CMouseEventResult onMouseDown(CFrame* frame, const CPoint& where,
                                      const CButtonState& buttons) override;

    private:
        CLst& list_;
    };

    CRect rowRect(int32_t index) const;
    void setHoverIndex(int32_t index);
    // Tells the listener (or the owner's) with the value temporarily `value`.
    void report(float value);
    IControlListener* reportTarget() const;

    std::unique_ptr<SList> head_;
    SList* tail_ = nullptr;
    int32_t count_ = 0;
    SharedPointer<CBmpFont> font_;
    SharedPointer<CBmpFont> hoverFont_;
    CCoord rowHeight_ = 12;
    CCoord columnWidth_ = 0;
    CPoint textOffset_{3, 0};
    int32_t valueMode_ = kValueIndex;
    int32_t hoverIndex_ = -1;
    CDropdownLst* owner_ = nullptr;
    OutsideClick outsideClick_{*this};
    CFrame* observedFrame_ = nullptr;
};

}  // namespace bf
