// The composer strip, its blocks, the panel behind it and the page's drop routing.
#include "gui/widgets/DropContainer.h"

#include "grooves/GrooveLibrary.h"
#include "grooves/MidiEventList.h"
#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"
#include "gui/widgets/BmpFont.h"
#include "gui/widgets/MidiExporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bf {

namespace {

// Block fill colours: color() picks kHoverBlock while the pointer is over a block, else
// kShortBlock for blocks of at most one bar and kLongBlock for longer ones.
const CColor kShortBlock(0, 80, 128, 255);
const CColor kLongBlock(0, 110, 158, 255);
const CColor kHoverBlock(1, 127, 182, 255);
const CColor kMarkColor(255, 255, 255, 255);
// Alpha 160, so the block colour shows through the play-position line.
const CColor kPositionColor(255, 255, 255, 160);
const CColor kEdgeColor(0, 40, 64, 255);

// Passes drags to the strip.
class StripDropTarget : public IDropTarget
{
public:
    // Back pointer to the strip that creates this target and keeps it in its dropTarget_.
    explicit StripDropTarget(CDropContainer* strip) : strip_(strip) {}
    // Entering is handled exactly like a move, so the mark appears at once.
    DragOperation onDragEnter(DragEventData data) override { return onDragMove(data); }
    DragOperation onDragMove(DragEventData data) override
    {
        // Without a pending record (no list row is being dragged) the drag is refused and no mark
        // is drawn.
        if (!strip_->hasPendingDrop())
            return DragOperation::None;
        strip_->dragOver(data.pos);
        return DragOperation::Copy;
    }
    void onDragLeave(DragEventData) override { strip_->dragLeave(); }
    // dropAt hides the mark and forgets the pending record whether or not the block is added.
    bool onDrop(DragEventData data) override { return strip_->dropAt(data.pos); }

private:
    CDropContainer* strip_;
};

}  // namespace

// --- CCollectorControl

CCollectorControl::CCollectorControl(const CRect& size, const CompositionBlock& block,
                                     const std::string& label, double barLength,
                                     CDropContainer* owner)
    : CParamDisplay(size, nullptr, kNoFrame),
      block_(block),
      label_(label),
      barLength_(barLength),
      owner_(owner)
{}

CColor CCollectorControl::color() const
{
    // Hover takes precedence over the length colour.
    if (hovered_)
        return kHoverBlock;
    return block_.bars <= 1 ? kShortBlock : kLongBlock;
}

void CCollectorControl::setPlayPosition(float fraction)
{
    // A non-finite fraction counts as not playing; others are clamped to −1…1, and draw shows the
    // line only for values ≥ 0.
    const float f = std::isfinite(fraction) ? std::clamp(fraction, -1.f, 1.f) : -1.f;
    // Repaints only on a real change, since the player reports positions continuously.
    if (f == playPosition_)
        return;
    playPosition_ = f;
    invalid();
}

// The delete image's own size when it is loaded, else a kDeleteSize square, 2 pixels in from the
// top-right corner; e.g. without an image, a block at (0,0,34,h) gives (23,2,32,11).
CRect CCollectorControl::deleteArea() const
{
    const CRect r = getViewSize();
    CCoord w = kDeleteSize;
    CCoord h = kDeleteSize;
    if (CBitmap* image = owner_->removeImage(); image != nullptr && image->isLoaded()) {
        w = image->getWidth();
        h = image->getHeight();
    }
    return CRect(r.right - w - 2, r.top + 2, r.right - 2, r.top + 2 + h);
}

void CCollectorControl::draw(CDrawContext* context)
{
    const CRect r = getViewSize();
    context->drawFramedBox(r, color(), kEdgeColor);
    if (playPosition_ >= 0.f) {
        // The 2-pixel line is cut at the block's right edge.
        const CCoord x = std::floor(r.left + playPosition_ * r.getWidth());
        context->setFillColor(kPositionColor);
        context->drawRect(CRect(x, r.top, std::min(x + 2, r.right), r.bottom), kDrawFilled);
    }
    // The layout rectangle ends at the block's right edge, so a label too long for the block wraps
    // unless the font clips.
    if (CBmpFont* font = owner_->font())
        font->drawString(label_.c_str(), context, CPoint(r.left + 3, r.top + 3),
                         CRect(r.left + 3, r.top, r.right, r.bottom));
    if (hovered_) {
        if (CBitmap* image = owner_->removeImage(); image != nullptr && image->isLoaded())
            context->drawBitmap(image, deleteArea());
    }
    setDirty(false);
}

CMouseEventResult CCollectorControl::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // Other buttons fall through to CDropContainer::onMouseDown, which opens the export menu on a
    // right click.
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;  // the strip's menu
    // The delete area only reacts while hovered, the same condition under which draw shows the
    // image.
    if (hovered_ && deleteArea().pointInside(where)) {
        owner_->markForRemoval(this);
        return kMouseEventHandled;
    }
    // The jump is reported on the press itself, so a plain click needs nothing more on release.
    pressed_ = true;
    moving_ = false;
    exported_ = false;
    pressPoint_ = where;
    owner_->blockPressed(this, where);
    return kMouseEventHandled;
}

CMouseEventResult CCollectorControl::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    // Moves count only during a gesture started by a left press on this block.
    if (!pressed_ || !buttons.isLeftButton() || exported_)
        return kMouseEventHandled;
    // The owner's helpers take frame coordinates, so the point is converted through the parent.
    CPoint frameWhere = where;
    if (CView* parent = getParentView())
        parent->localToFrame(frameWhere);
    if (!moving_) {
        // Manhattan distance in local coordinates: moving 4 right and 3 down gives 7, above
        // kMoveThreshold (6), and starts the move.
        const CCoord distance =
            std::abs(where.x - pressPoint_.x) + std::abs(where.y - pressPoint_.y);
        if (distance <= CDropContainer::kMoveThreshold)
            return kMouseEventHandled;
        moving_ = true;
    }
    owner_->blockMoving(this, frameWhere);
    return kMouseEventHandled;
}

CMouseEventResult CCollectorControl::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    // Release after a real move: the owner reorders the strip.
    if (pressed_ && moving_ && !exported_) {
        CPoint frameWhere = where;
        if (CView* parent = getParentView())
            parent->localToFrame(frameWhere);
        // Holds a reference to this block while the owner rearranges the strip around it.
        SharedPointer<CCollectorControl> keep(this);
        pressed_ = false;
        moving_ = false;
        owner_->blockReleased(this, frameWhere);
        return kMouseEventHandled;
    }
    // A click without movement, or a gesture that already went out, just resets the flags.
    pressed_ = false;
    moving_ = false;
    exported_ = false;
    return kMouseEventHandled;
}

CMouseEventResult CCollectorControl::onMouseCancel()
{
    // Only a moving gesture has shown the insertion mark, so only it tells the owner.
    if (moving_)
        owner_->blockMoveCancelled();
    pressed_ = false;
    moving_ = false;
    exported_ = false;
    return kMouseEventHandled;
}

CMouseEventResult CCollectorControl::onMouseEntered(CPoint&, const CButtonState&)
{
    // Hover changes the colour and shows the delete image, hence the repaint.
    hovered_ = true;
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CCollectorControl::onMouseExited(CPoint&, const CButtonState&)
{
    hovered_ = false;
    invalid();
    return kMouseEventHandled;
}

// --- CCompBackView

const CColor CCompBackView::kWellColor(18, 19, 22, 255);
const CColor CCompBackView::kWellFrameColor(8, 8, 10, 255);

CCompBackView::CCompBackView(const CRect& size) : CView(size) {}

void CCompBackView::draw(CDrawContext* context)
{
    const CRect r = getViewSize();
    // Only a view container can supply a picture; any other parent gets the plain well.
    auto* parent = dynamic_cast<CViewContainer*>(getParentView());
    CBitmap* picture = parent != nullptr ? parent->getBackground() : nullptr;
    if (picture != nullptr && picture->isLoaded()) {
        // The part of the container's picture under the panel.
        CPoint offset = r.getTopLeft();
        // Adds the container's background offset so the piece drawn lines up with what the
        // container itself draws around the panel.
        offset.offset(parent->getBackgroundOffset().x, parent->getBackgroundOffset().y);
        context->drawBitmap(picture, r, offset);
    } else {
        context->drawFramedBox(r, kWellColor, kWellFrameColor);
    }
    setDirty(false);
}

// --- CDropContainer

CDropContainer::CDropContainer(const CRect& size, CBmpFont* font, CBitmap* removeImage)
    : CViewContainer(size),
      font_(font),
      removeImage_(removeImage),
      fontRef_(font),
      removeImageRef_(removeImage),
      dropTarget_(owned<IDropTarget>(new StripDropTarget(this)))
{
    // Together with the empty drawBackgroundRect, lets the panel behind show between and after the
    // blocks.
    setTransparency(true);
}

CDropContainer::~CDropContainer() = default;

void CDropContainer::tell(int32_t type, int32_t a, float x)
{
    // Messages are dropped while no receiver is set.
    if (receiver_ != nullptr)
        receiver_->containerMessage(type, a, x);
}

void CDropContainer::changed()
{
    tell(IDDContainerMessageReceiver::kCompositionChanged, 0, 0.f);
}

bool CDropContainer::add(const GrooveSlot& record, int32_t index)
{
    if (library_ == nullptr)
        return false;
    GrooveSlot slot = record;
    // The strip's current velocity offset replaces the record's own.
    slot.velocityOffset = velocityOffset_;
    const std::optional<CompositionBlock> made = makeCompositionBlock(*library_, slot);
    if (!made)
        return false;
    const bool wasCleared = cleared_;
    // After a clear the hidden blocks are about to be discarded, so the new block starts at x = 0.
    const CCoord left = wasCleared ? 0 : usedWidth();
    const CCoord width = made->bars * CCollectorControl::kBarWidth;
    // Fit test before anything changes: a strip 340 pixels wide holds ten one-bar blocks and
    // refuses an eleventh, and a refused add leaves a cleared strip undoable.
    if (left + width > getWidth())
        return false;
    if (wasCleared) {
        // The hidden blocks go for good.
        for (CCollectorControl* b : blocks_) {
            // Detached without release, then released by forget; blocks_ is emptied just after, so
            // no pointer to them remains.
            removeView(b, false);
            b->forget();
        }
        blocks_.clear();
        marked_ = nullptr;
        cleared_ = false;
    }
    const char* name = made->slot.name;
    // The label is the name's first letter and the 1-based groove or fill number: name "Rock",
    // groove index 4 gives "R05".
    const int32_t number =
        (made->slot.kind == GrooveSlot::kFill ? made->slot.fill : made->slot.groove) + 1;
    char label[16];
    std::snprintf(label, sizeof label, "%c%02d", name != nullptr && name[0] != 0 ? name[0] : '?',
                  number);
    double barLength = 1.0;
    // A source without a positive bar length counts as one whole note per bar; blockPressed uses
    // this for jump positions.
    if (made->slot.source != nullptr && made->slot.source->barLength() > 0.f)
        barLength = made->slot.source->barLength();
    auto* block = new CCollectorControl(CRect(left, 0, left + width, getHeight()), *made, label,
                                        barLength, this);
    const int32_t count = blockCount();
    if (index >= 0 && index < count)
        blocks_.insert(blocks_.begin() + index, block);
    else
        blocks_.push_back(block);
    block->remember();
    if (!addView(block))
        block->forget();
    block->forget();
    // Repositions every block from the left and clears all play marks.
    layout();
    if (wasCleared)
        tell(IDDContainerMessageReceiver::kReAdded, 0, 0.f);
    changed();
    return true;
}

void CDropContainer::layout()
{
    CCoord x = 0;
    for (CCollectorControl* b : blocks_) {
        const CCoord w = b->bars() * CCollectorControl::kBarWidth;
        b->setViewSize(CRect(x, 0, x + w, getHeight()));
        b->setPlayPosition(-1.f);
        // The marked block gets a rectangle at the current x but takes no room, so the blocks
        // after it close the gap.
        if (b != marked_)
            x += w;
    }
    // Positions are laid out afresh, so the playing index is forgotten too.
    playing_ = -1;
    invalid();
}

CCoord CDropContainer::usedWidth() const
{
    CCoord x = 0;
    // Blocks hidden by clear still count here; add and dragOver use 0 instead while cleared.
    for (const CCollectorControl* b : blocks_)
        if (b != marked_)
            x += b->bars() * CCollectorControl::kBarWidth;
    return x;
}

void CDropContainer::markForRemoval(CCollectorControl* block)
{
    if (indexOf(block) < 0)
        return;
    marked_ = block;
    // The block stays in blocks_ until removeMarked; usedWidth, insertionIndex, dragOver and
    // compositionBlocks already skip it, but the others keep their places until the next layout.
    block->setVisible(false);
    invalid();
}

void CDropContainer::removeMarked()
{
    if (marked_ == nullptr)
        return;
    CCollectorControl* block = marked_;
    marked_ = nullptr;
    std::erase(blocks_, block);
    // The strip must not keep pointing at the removed block.
    if (moving_ == block)
        moving_ = nullptr;
    // This removal also releases the container's reference.
    removeView(block, true);
    layout();
    changed();
}

void CDropContainer::clear()
{
    // Nothing to do for an empty strip; clearing again while cleared only hides the blocks once
    // more.
    if (blocks_.empty() && !cleared_)
        return;
    for (CCollectorControl* b : blocks_)
        b->setVisible(false);
    // The blocks stay in blocks_ for undoClear; compositionBlocks returns none, and the next
    // successful add discards them.
    cleared_ = true;
    invalid();
}

void CDropContainer::undoClear()
{
    if (!cleared_)
        return;
    for (CCollectorControl* b : blocks_)
        b->setVisible(b != marked_);
    cleared_ = false;
    layout();
}

void CDropContainer::move(int32_t from, int32_t to)
{
    if (from < 0 || from >= blockCount())
        return;
    CCollectorControl* block = blocks_[static_cast<size_t>(from)];
    // Erasing first makes `to` count without the moved block: with A B C D, move(0, 2) leaves B C
    // D and inserts at 2, giving B C A D.
    blocks_.erase(blocks_.begin() + from);
    if (to >= 0 && to < blockCount())
        blocks_.insert(blocks_.begin() + to, block);
    else
        blocks_.push_back(block);
    layout();
    changed();
}

void CDropContainer::setVelocityOffset(int32_t offset)
{
    velocityOffset_ = offset;
    for (CCollectorControl* b : blocks_) {
        CompositionBlock& block = b->block();
        block.slot.velocityOffset = offset;
        if (library_ != nullptr) {
            const int32_t bars = block.bars;
            // The block is remade with the new offset but keeps its old bar count, so its width on
            // the strip stays; without a library, or when remaking fails, only the slot's offset
            // changes.
            if (auto again = makeCompositionBlock(*library_, block.slot)) {
                block = *again;
                block.bars = bars;  // the block keeps its width
            }
        }
    }
    changed();
}

void CDropContainer::showPlayPosition(int32_t index, float fraction)
{
    if (!acceptPositions_)
        return;
    // The previous block's mark is cleared only when the playing index changes.
    if (playing_ != index)
        if (CCollectorControl* previous = block(playing_))
            previous->setPlayPosition(-1.f);
    playing_ = index;
    // An index outside the strip (e.g. −1) leaves every block without a mark.
    if (CCollectorControl* b = block(index))
        b->setPlayPosition(fraction);
}

CCollectorControl* CDropContainer::block(int32_t index) const
{
    if (index < 0 || index >= blockCount())
        return nullptr;
    return blocks_[static_cast<size_t>(index)];
}

int32_t CDropContainer::indexOf(const CCollectorControl* b) const
{
    const auto it = std::find(blocks_.begin(), blocks_.end(), b);
    return it == blocks_.end() ? -1 : static_cast<int32_t>(it - blocks_.begin());
}

std::vector<CompositionBlock> CDropContainer::compositionBlocks() const
{
    std::vector<CompositionBlock> out;
    if (cleared_)
        return out;
    for (const CCollectorControl* b : blocks_)
        if (b != marked_)
            out.push_back(b->block());
    return out;
}

MidiExportRequest CDropContainer::exportRequest() const
{
    MidiExportRequest request;
    request.kind = MidiExportRequest::kComposition;
    request.blocks = compositionBlocks();
    request.velocityOffset = velocityOffset_;
    request.importSignature = importSignature_;
    request.defaultName = "Composition.mid";
    return request;
}

void CDropContainer::setPendingDrop(const GrooveSlot* slot)
{
    hasPending_ = slot != nullptr;
    // Forgetting resets the stored record to a default GrooveSlot.
    pending_ = slot != nullptr ? *slot : GrooveSlot{};
}

int32_t CDropContainer::insertionIndex(const CPoint& local, const CCollectorControl* without) const
{
    // −1 means the end, as add and move treat it.
    if (cleared_ || blocks_.empty())
        return -1;
    if (local.x < 0 || local.x >= getWidth() || local.y < 0 || local.y >= getHeight())
        return -1;
    // Edges of the blocks as they lie without the one being moved.
    int32_t best = -1;
    CCoord bestDistance = 0;
    CCoord x = 0;
    int32_t i = 0;
    for (const CCollectorControl* b : blocks_) {
        if (b == without || b == marked_)
            continue;
        const CCoord left = x;
        const CCoord right = x + b->bars() * CCollectorControl::kBarWidth;
        // Picks the nearest block edge among the blocks shown: left edge gives i, right edge i +
        // 1, and with `<=` a tie goes to the right edge. With blocks at 0–34 and 34–68 and x = 20:
        // block 0 gives 0 (distance 20), then its right edge gives 1 (distance 14), and block 1
        // improves on neither, so 1.
        const CCoord dl = std::abs(local.x - left);
        const CCoord dr = std::abs(local.x - right);
        if (best < 0 || dl < bestDistance) {
            best = i;
            bestDistance = dl;
        }
        if (dr <= bestDistance) {
            best = i + 1;
            bestDistance = dr;
        }
        x = right;
        ++i;
    }
    return best;
}

void CDropContainer::setMark(CCoord x)
{
    if (x == markX_)
        return;
    markX_ = x;
    invalid();
}

void CDropContainer::dragOver(const CPoint& where)
{
    // `where` is in the parent's coordinates; subtracting the strip's top-left gives strip
    // coordinates.
    const CPoint local = where - getViewSize().getTopLeft();
    const int32_t index = insertionIndex(local, moving_);
    CCoord x = 0;
    if (index < 0) {
        // No nearest edge: the mark goes after the last shown block.
        x = cleared_ ? 0 : usedWidth();
    } else {
        int32_t i = 0;
        for (const CCollectorControl* b : blocks_) {
            if (b == moving_ || b == marked_)
                continue;
            // Sums the widths of the shown blocks before the insertion index, skipping the moving
            // block as insertionIndex did.
            if (i++ == index)
                break;
            x += b->bars() * CCollectorControl::kBarWidth;
        }
    }
    // Keeps the 2-pixel mark inside the strip: a full 340-pixel strip puts it at 338.
    setMark(std::min(x, getWidth() - kMarkWidth));
}

void CDropContainer::dragLeave()
{
    setMark(-1);
}

bool CDropContainer::dropAt(const CPoint& where)
{
    setMark(-1);
    if (!hasPending_)
        return false;
    const CPoint local = where - getViewSize().getTopLeft();
    const int32_t index = insertionIndex(local);
    // Copied before setPendingDrop(nullptr) clears the stored record.
    const GrooveSlot record = pending_;
    setPendingDrop(nullptr);
    // A failed add just drops the record; the mark is already gone.
    return add(record, index);
}

CPoint CDropContainer::toLocal(const CPoint& frameWhere) const
{
    CPoint p = frameWhere;
    frameToLocal(p);
    return p;
}

bool CDropContainer::insideStrip(const CPoint& frameWhere) const
{
    const CPoint p = toLocal(frameWhere);
    return p.x >= 0 && p.y >= 0 && p.x < getWidth() && p.y < getHeight();
}

void CDropContainer::blockPressed(CCollectorControl* b, const CPoint& where)
{
    const int32_t index = indexOf(b);
    if (index < 0)
        return;
    const CRect r = b->getViewSize();
    const CCoord dx = where.x - r.left;
    // A click within kJumpDeadZone pixels of the left edge jumps to the block start. Position in
    // whole notes is offset·bars·barLength/width: in a 68-pixel, 2-bar block with barLength 1, dx
    // = 17 gives 0.5.
    const CCoord offset = dx < CCollectorControl::kJumpDeadZone ? 0 : dx;
    const double position = offset * b->bars() * b->barLength() / std::max<CCoord>(r.getWidth(), 1);
    tell(IDDContainerMessageReceiver::kJump, index, static_cast<float>(position));
}

void CDropContainer::blockMoving(CCollectorControl* b, const CPoint& frameWhere)
{
    moving_ = b;
    if (insideStrip(frameWhere)) {
        // dragOver expects the parent's coordinates, so the strip's top-left is added back.
        CPoint p = toLocal(frameWhere) + getViewSize().getTopLeft();
        dragOver(p);
        return;
    }
    setMark(-1);
    // Leaving the strip with the button held turns the move into an export of the whole
    // composition.
    dragCompositionOut(b);
}

void CDropContainer::blockReleased(CCollectorControl* b, const CPoint& frameWhere)
{
    moving_ = nullptr;
    setMark(-1);
    const int32_t from = indexOf(b);
    // Releasing outside the strip leaves the order unchanged.
    if (from < 0 || !insideStrip(frameWhere))
        return;
    // Excluding the moved block gives the index in the convention move expects.
    const int32_t to = insertionIndex(toLocal(frameWhere), b);
    move(from, to);
}

void CDropContainer::blockMoveCancelled()
{
    moving_ = nullptr;
    setMark(-1);
}

void CDropContainer::dragCompositionOut(CCollectorControl* b)
{
    moving_ = nullptr;
    setMark(-1);
    // The block goes back to where it was; the composition leaves as a file.
    if (b != nullptr)
        b->onMouseCancel();
    // draggingOut_ keeps a second export from starting while one is still running.
    if (exporter_ == nullptr || compositionBlocks().empty() || draggingOut_)
        return;
    draggingOut_ = true;
    // The lambda's copy keeps the strip referenced until the exporter reports the end of the drag.
    SharedPointer<CDropContainer> keep(this);
    exporter_->dragOut(this, exportRequest(), [keep](DragResult) {
        keep->draggingOut_ = false;
        keep->invalid();
    });
}

// Draws nothing, so the panel behind shows through.
void CDropContainer::drawBackgroundRect(CDrawContext* context, const CRect& rect) {}

void CDropContainer::draw(CDrawContext* context)
{
    // Blocks first, so the insertion mark lies on top of them.
    CViewContainer::draw(context);
    if (markX_ >= 0) {
        const CRect r = getViewSize();
        context->setFillColor(kMarkColor);
        context->drawRect(CRect(r.left + markX_, r.top, r.left + markX_ + kMarkWidth, r.bottom),
                          kDrawFilled);
    }
}

CMouseEventResult CDropContainer::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // The blocks take left clicks; a right click on a block or on empty strip space reaches the
    // code below.
    const CMouseEventResult result = CViewContainer::onMouseDown(where, buttons);
    if (result == kMouseEventHandled)
        return result;
    if (buttons.isRightButton() && exporter_ != nullptr && !compositionBlocks().empty()) {
        CPoint at = where;
        // The export menu is placed in frame coordinates.
        if (CView* parent = getParentView())
            parent->localToFrame(at);
        exporter_->openExportMenu(this, at, exportRequest());
        return kMouseEventHandled;
    }
    return result;
}

// --- DummyDropTarget

DummyDropTarget::DummyDropTarget(CView* page, const CRect& rect, SharedPointer<IDropTarget> target)
    : page_(page), rect_(rect), target_(std::move(target))
{}

bool DummyDropTarget::contains(DragEventData& data) const
{
    // Positions come in the page's parent's coordinates.
    data.pos = data.pos - page_->getViewSize().getTopLeft();
    return data.pos.x >= rect_.left && data.pos.y >= rect_.top && data.pos.x < rect_.right &&
           data.pos.y < rect_.bottom;
}

DragOperation DummyDropTarget::onDragEnter(DragEventData data)
{
    // Starting outside makes the first move over the rectangle send onDragEnter to the target.
    inside_ = false;
    return onDragMove(data);
}

DragOperation DummyDropTarget::onDragMove(DragEventData data)
{
    const bool inside = contains(data);
    // Crossing into the rectangle enters the target, moving within it forwards moves, and crossing
    // out sends it onDragLeave.
    if (inside && !inside_) {
        inside_ = true;
        return target_ ? target_->onDragEnter(data) : DragOperation::None;
    }
    if (inside)
        return target_ ? target_->onDragMove(data) : DragOperation::None;
    if (inside_) {
        inside_ = false;
        if (target_)
            target_->onDragLeave(data);
    }
    // The page takes the drag everywhere.
    return DragOperation::Copy;
}

void DummyDropTarget::onDragLeave(DragEventData data)
{
    // Converts the position before forwarding it to the target.
    contains(data);
    if (inside_ && target_)
        target_->onDragLeave(data);
    inside_ = false;
}

bool DummyDropTarget::onDrop(DragEventData data)
{
    const bool inside = contains(data);
    const bool wasInside = inside_;
    inside_ = false;
    if (!target_)
        return false;
    if (inside)
        return target_->onDrop(data);
    // A drop outside after the drag had been inside ends the target's drag with onDragLeave and is
    // refused.
    if (wasInside)
        target_->onDragLeave(data);
    return false;
}

}  // namespace bf
