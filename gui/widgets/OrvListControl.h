#pragma once
// COrvListControl: the rows of the groove browser (styles, grooves, fills). One object is at
// the same time the head of a list and its row 0; the head owns the further rows, each another
// COrvListControl, which it adds next to itself in its container (stacked downwards with the
// head's height; a scroll view's content grows to fit).
//
// A row draws an optional icon, its name in a bitmap font (another font while hovered), the
// highlight of the selected or the active (auditioned) row, and for the active row the
// playback position as a bar. A name wider than the list's visible width ends in "…"; while
// the pointer rests on such a row, a tip shows the whole name (CNameTip). A press selects and
// activates a selectable row and tells the listener (value = row index / 128). A groove or fill row
// pressed and dragged out of its rectangle starts a drag: inside the window the composer strip
// shows where the item would land and takes it on release; once the mouse leaves the window the
// item is handed to the MIDI exporter, which drags a file into the host. A right click on such a
// row opens the exporter's menu.
//
// Thread: MT only.
#include "grooves/GrooveSlot.h"
#include "gui/toolkit/ParamDisplay.h"
#include "gui/widgets/NameTip.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bf {

class CBmpFont;
class CDropContainer;
class GrooveLibrary;
class IMidiExporter;
struct MidiExportRequest;

// What a row shows and carries.
struct OrvListRow
{
    std::string name;
    CBitmap* icon = nullptr;
    CBmpFont* font = nullptr;
    CBmpFont* hoverFont = nullptr;  // null: the normal font
    CBitmap* selectedHighlight = nullptr;
    CBitmap* activeHighlight = nullptr;  // null: the selected highlight
    bool selectable = true;
    CCoord textX = 0;  // the text's inset from the left (after the icon)
    CCoord textY = 0;  // and from the top
    // A groove or fill: its notes inside the library's MIDI block and its address. A row
    // without raw data (a heading, a style) never starts a drag or an export.
    const uint8_t* raw = nullptr;
    size_t size = 0;
    GrooveLibrary* library = nullptr;
    GrooveSlot slot;
    // The file name offered for the item's export ("Groove 03 - 8th Closed Hi-Hat.mid").
    std::string exportName;
};

class COrvListControl : public CParamDisplay
{
public:
    // Pixels the mouse has to leave a pressed row by before a drag starts.
    static constexpr CCoord kDragThreshold = 1;

    COrvListControl(const CRect& size, IControlListener* listener, int32_t tag);
    ~COrvListControl() override;

    // --- head operations
    // Removes every row but the head, forgets the texts and the selection.
    void clear();
    // The first call fills the head; later ones add a row below the last. Returns the row.
    COrvListControl* addRow(const OrvListRow& row);
    // index outside the rows: nothing. Otherwise selects it and activates it (or no row).
    // The listener is not told.
    void select(int32_t index, bool active);
    // Removes the selection and activation marks of every row.
    void clearSelection();
    // Moves the selection one row down or up (clamped) when the selected row is the active
    // one; the listener is told as for a click. False when nothing moved.
    bool step(bool down);
    // Applied to the head and every row.
    void setComposer(CDropContainer* strip);
    void setBars(int32_t bars);
    void setVelocityOffset(int32_t offset);
    void setImportSignature(bool state);
    void setEnabled(bool state);
    void setMidiExporter(IMidiExporter* exporter);

    int32_t rowCount() const;
    // Row i (0 = the head); null outside.
    COrvListControl* row(int32_t index) const;
    int32_t getSelected() const { return head_->selected_; }
    int32_t getActive() const { return head_->active_; }
    // Scrolls the enclosing scroll view so that row `index` is visible.
    void scrollIntoView(int32_t index);

    // --- row state
    COrvListControl* head() const { return head_; }
    int32_t rowIndex() const { return index_; }
    const OrvListRow& content() const { return content_; }
    GrooveSlot& slot() { return content_.slot; }
    bool isSelected() const { return selectedState_; }
    bool isActive() const { return activeState_; }
    bool isHovered() const { return hovered_; }
    bool isDragging() const { return dragging_; }
    bool wasDoubleClick() const { return doubleClick_; }
    // The playback position drawn on the active row (0 = none).
    void setPlayPosition(float fraction);
    float getPlayPosition() const { return playPosition_; }
    // The request the exporter gets for this row.
    MidiExportRequest exportRequest() const;
    // The name as the row last drew it (cut to the visible width, with "…"), and whether it
    // was cut; the tip that shows the whole of a cut name.
    const std::string& shownName() const { return shownName_; }
    bool isNameCut() const { return shownName_ != content_.name; }
    const CNameTip& nameTip() const { return *nameTip_; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;
    bool removed(CView* parent) override;

private:
    // A row made by its head.
    COrvListControl(const CRect& size, COrvListControl* head, int32_t index);
    void setRowState(bool selected, bool active);
    // The user picked row `index`: select it as active and tell the listener.
    void choose(int32_t index);
    void startDrag(const CPoint& frameWhere);
    void endDrag();
    // The system's drag out of the window has ended.
    void dragOutEnded();
    CViewContainer* rowContainer() const;
    void growContainer();
    // The right edge of what the enclosing scroll view shows of this row (its parent's
    // coordinates); the row's own right edge without a scroll view.
    CCoord visibleRight() const;
    // Where the name starts (the row's coordinates, left of it the icon).
    CCoord textLeft() const;

    COrvListControl* head_;
    int32_t index_ = 0;
    OrvListRow content_;
    SharedPointer<CBmpFont> font_;
    SharedPointer<CBmpFont> hoverFont_;
    SharedPointer<CBitmap> icon_;
    SharedPointer<CBitmap> selectedHighlight_;
    SharedPointer<CBitmap> activeHighlight_;
    bool pressed_ = false;
    bool doubleClick_ = false;
    bool hovered_ = false;
    bool selectedState_ = false;
    bool activeState_ = false;
    bool dragging_ = false;
    bool dragOutside_ = false;  // the drag has left the window
    float playPosition_ = 0.f;
    CDropContainer* composer_ = nullptr;
    IMidiExporter* exporter_ = nullptr;
    bool importSignature_ = false;
    std::string shownName_;
    SharedPointer<CNameTip> nameTip_ = makeOwned<CNameTip>();
    // Head only.
    std::vector<COrvListControl*> rows_;  // rows 1.. (the head is row 0)
    bool firstRow_ = true;
    int32_t selected_ = -1;
    int32_t active_ = -1;
};

}  // namespace bf
