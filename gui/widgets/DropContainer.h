#pragma once
// The composer strip: grooves and fills dragged from the browser lists line up on it as blocks
// (CCollectorControl), 34 pixels per bar, edge to edge from the left. Blocks can be moved,
// removed (their delete image), cleared with one step of undo and clicked to jump there while
// the composition plays; dragging a block out of the strip drags the whole composition out as
// one MIDI file. Every change is reported to the owner (IDDContainerMessageReceiver), which
// mirrors the composition to the processor.
//
// CCompBackView is the panel behind the strip; DummyDropTarget lets a whole page take
// drags and passes them to the strip only while they are over its rectangle.
//
// Thread: MT only.
#include "grooves/GrooveExport.h"
#include "grooves/GrooveSlot.h"
#include "gui/toolkit/DragAndDrop.h"
#include "gui/toolkit/ParamDisplay.h"
#include "gui/toolkit/ViewContainer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bf {

class CBmpFont;
class CDropContainer;
class GrooveLibrary;
class IMidiExporter;
struct MidiExportRequest;

// What the strip tells its owner.
class IDDContainerMessageReceiver
{
public:
    enum Type : int32_t
    {
        kCompositionChanged = 0,
        kJump = 1,     // a: block index, x: position in whole notes
        kReAdded = 2,  // a cleared composition was replaced by new content
    };
    virtual ~IDDContainerMessageReceiver() = default;
    virtual void containerMessage(int32_t type, int32_t a, float x) = 0;
};

// One block of the composition.
class CCollectorControl : public CParamDisplay
{
public:
    static constexpr CCoord kBarWidth = 34;
    static constexpr CCoord kJumpDeadZone = 8;  // a click this near the left edge jumps to 0
    static constexpr CCoord kDeleteSize = 9;    // the delete image's area in the top right

    CCollectorControl(const CRect& size, const CompositionBlock& block, const std::string& label,
                      double barLength, CDropContainer* owner);

    const CompositionBlock& block() const { return block_; }
    CompositionBlock& block() { return block_; }
    int32_t bars() const { return block_.bars; }
    const std::string& label() const { return label_; }
    double barLength() const { return barLength_; }
    // The block's colour now (hover, 1 bar or longer).
    CColor color() const;
    void setPlayPosition(float fraction);  // −1: not playing
    float getPlayPosition() const { return playPosition_; }
    bool isHovered() const { return hovered_; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;

private:
    CRect deleteArea() const;

    CompositionBlock block_;
    std::string label_;
    double barLength_ = 1.0;
    CDropContainer* owner_;
    float playPosition_ = -1.f;
    bool hovered_ = false;
    bool pressed_ = false;
    bool moving_ = false;
    bool exported_ = false;  // this gesture already dragged the composition out
    CPoint pressPoint_;
};

// The panel behind the strip: the part of its container's picture under it (the page draws
// the strip's recessed well with its bar grid there), or, in a container without a picture,
// the dark well colour of the theme. Light blocks, the white drop mark and the play position
// stand out on either.
class CCompBackView : public CView
{
public:
    // The well colour and its frame when there is no picture.
    static const CColor kWellColor;
    static const CColor kWellFrameColor;

    explicit CCompBackView(const CRect& size);
    void draw(CDrawContext* context) override;
};

class CDropContainer : public CViewContainer
{
public:
    static constexpr CCoord kMarkWidth = 2;
    static constexpr CCoord kMoveThreshold = 6;  // |dx| + |dy| before a pressed block moves

    // `font` draws the labels, `removeImage` is the delete image shown on the hovered block.
    CDropContainer(const CRect& size, CBmpFont* font, CBitmap* removeImage);
    ~CDropContainer() override;

    void setReceiver(IDDContainerMessageReceiver* receiver) { receiver_ = receiver; }
    void setLibrary(GrooveLibrary* library) { library_ = library; }
    GrooveLibrary* library() const { return library_; }
    void setMidiExporter(IMidiExporter* exporter) { exporter_ = exporter; }
    IMidiExporter* midiExporter() const { return exporter_; }

    // --- the composition
    // Makes a block for `slot` at `index` (−1 or out of range: the end). False when the record
    // names no groove or fill or the block does not fit.
    bool add(const GrooveSlot& slot, int32_t index = -1);
    // Marks a block for removal and hides it; removeMarked (on the next idle tick) removes it.
    void markForRemoval(CCollectorControl* block);
    bool hasMarked() const { return marked_ != nullptr; }
    void removeMarked();
    // Hides every block (kept for undoClear until a block is added).
    void clear();
    void undoClear();
    bool isCleared() const { return cleared_; }
    // Moves block `from` so that it lands before the block now at `to` (`to` counted without
    // the moved block; −1 or out of range: the end).
    void move(int32_t from, int32_t to);
    void setVelocityOffset(int32_t offset);
    int32_t velocityOffset() const { return velocityOffset_; }
    void setImportSignature(bool state) { importSignature_ = state; }
    bool importSignature() const { return importSignature_; }
    // The block at `index` shows `fraction`; the previous one loses its mark.
    void showPlayPosition(int32_t index, float fraction);
    // Position updates are taken again (after the composer's play was pressed).
    void acceptPositions() { acceptPositions_ = true; }

    int32_t blockCount() const { return static_cast<int32_t>(blocks_.size()); }
    // Block i, null outside.
    CCollectorControl* block(int32_t index) const;
    int32_t indexOf(const CCollectorControl* block) const;
    // The blocks for export, in strip order (none while cleared).
    std::vector<CompositionBlock> compositionBlocks() const;
    MidiExportRequest exportRequest() const;
    // Total width of the blocks shown.
    CCoord usedWidth() const;

    // --- drops from the browser lists
    // The record a list row is dragging (copied; null forgets it).
    void setPendingDrop(const GrooveSlot* slot);
    bool hasPendingDrop() const { return hasPending_; }
    // The insertion index for a point in the strip's own coordinates (−1: the end).
    int32_t insertionIndex(const CPoint& local, const CCollectorControl* without = nullptr) const;
    // A drag at `where` (the strip's parent's coordinates) shows the insertion mark; leave
    // hides it; drop adds the pending record there. False for a drop without a pending record.
    void dragOver(const CPoint& where);
    void dragLeave();
    bool dropAt(const CPoint& where);
    // The insertion mark's x (strip coordinates), −1 when hidden.
    CCoord insertionMark() const { return markX_; }
    // The drop target that takes drags for the strip (the strip registers none on itself:
    // DummyDropTarget routes to it).
    SharedPointer<IDropTarget> dropTarget() const { return dropTarget_; }

    // --- for the blocks
    void blockPressed(CCollectorControl* block, const CPoint& where);
    void blockMoving(CCollectorControl* block, const CPoint& frameWhere);
    void blockReleased(CCollectorControl* block, const CPoint& frameWhere);
    void blockMoveCancelled();
    // The block left the strip with the button held: the composition goes out.
    void dragCompositionOut(CCollectorControl* block);
    // The composition's drag out has not ended yet.
    bool isDraggingOut() const { return draggingOut_; }
    CBmpFont* font() const { return font_; }
    CBitmap* removeImage() const { return removeImage_; }

    void drawBackgroundRect(CDrawContext* context, const CRect& rect) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

private:
    void layout();
    void changed();
    void tell(int32_t type, int32_t a, float x);
    void setMark(CCoord x);
    // The frame point in the strip's own coordinates.
    CPoint toLocal(const CPoint& frameWhere) const;
    bool insideStrip(const CPoint& frameWhere) const;

    std::vector<CCollectorControl*> blocks_;
    bool cleared_ = false;
    int32_t velocityOffset_ = 0;
    bool importSignature_ = false;
    GrooveSlot pending_;
    bool hasPending_ = false;
    CCollectorControl* moving_ = nullptr;
    bool draggingOut_ = false;
    CCollectorControl* marked_ = nullptr;
    int32_t playing_ = -1;
    bool acceptPositions_ = true;
    CCoord markX_ = -1;
    IDDContainerMessageReceiver* receiver_ = nullptr;
    GrooveLibrary* library_ = nullptr;
    IMidiExporter* exporter_ = nullptr;
    CBmpFont* font_ = nullptr;
    CBitmap* removeImage_ = nullptr;
    SharedPointer<CBmpFont> fontRef_;
    SharedPointer<CBitmap> removeImageRef_;
    SharedPointer<IDropTarget> dropTarget_;
};

// Takes drags for a whole page and passes them to `target` only while their position lies
// inside `rect` (the page's own coordinates; left and top inclusive, right and bottom
// exclusive). Positions reach `target` in the page's coordinates.
class DummyDropTarget : public IDropTarget
{
public:
    DummyDropTarget(CView* page, const CRect& rect, SharedPointer<IDropTarget> target);

    DragOperation onDragEnter(DragEventData data) override;
    DragOperation onDragMove(DragEventData data) override;
    void onDragLeave(DragEventData data) override;
    bool onDrop(DragEventData data) override;
    bool isInside() const { return inside_; }

private:
    bool contains(DragEventData& data) const;

    CView* page_;
    CRect rect_;
    SharedPointer<IDropTarget> target_;
    bool inside_ = false;
};

}  // namespace bf
