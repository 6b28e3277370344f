// COrvListControl: the browser's rows, their selection, drawing and drags.
#include "gui/widgets/OrvListControl.h"

#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/ScrollView.h"
#include "gui/widgets/BmpFont.h"
#include "gui/widgets/DropContainer.h"
#include "gui/widgets/MidiExporter.h"

#include <algorithm>
#include <cmath>

namespace bf {

COrvListControl::COrvListControl(const CRect& size, IControlListener* listener, int32_t tag)
    : CParamDisplay(size, nullptr, kNoFrame), head_(this)
{
    setListener(listener);
    setTag(tag);
    setTransparency(true);
}

COrvListControl::COrvListControl(const CRect& size, COrvListControl* head, int32_t index)
    : CParamDisplay(size, nullptr, kNoFrame), head_(head), index_(index)
{
    // Listener and tag come from the head, and choose reports the head to the listener for
    // whichever row was pressed.
    setListener(head->getListener());
    setTag(head->getTag());
    setTransparency(true);
}

COrvListControl::~COrvListControl()
{
    // The head forgets the reference that addRow's new gave each row; the references of containers
    // holding the rows are theirs to drop.
    nameTip_->hide();
    if (head_ == this)
        for (COrvListControl* r : rows_)
            r->forget();
}

CViewContainer* COrvListControl::rowContainer() const
{
    CView* parent = head_->getParentView();
    return parent != nullptr ? parent->asViewContainer() : nullptr;
}

void COrvListControl::clear()
{
    // Works through the head, so it may be called on any row.
    COrvListControl* h = head_;
    CViewContainer* container = h->rowContainer();
    for (COrvListControl* r : h->rows_) {
        // The container gives up its reference only if the row is still its child; forget then
        // drops the one from new.
        if (container != nullptr && container->isChild(r))
            container->removeView(r, true);
        r->forget();
    }
    h->rows_.clear();
    // With firstRow_ true again, the next addRow fills the head instead of making a row.
    h->content_ = OrvListRow{};
    h->font_ = nullptr;
    h->hoverFont_ = nullptr;
    h->icon_ = nullptr;
    h->selectedHighlight_ = nullptr;
    h->activeHighlight_ = nullptr;
    h->firstRow_ = true;
    h->selected_ = -1;
    h->active_ = -1;
    h->setRowState(false, false);
    h->playPosition_ = 0.f;
    // The scroll content shrinks back to fit the head alone.
    h->growContainer();
    h->invalid();
}

COrvListControl* COrvListControl::addRow(const OrvListRow& content)
{
    COrvListControl* h = head_;
    COrvListControl* target = h;
    if (h->firstRow_) {
        h->firstRow_ = false;
    } else {
        const COrvListControl* last = h->rows_.empty() ? h : h->rows_.back();
        CRect rect = last->getViewSize();
        // Each new row lies one head height below the last one: with the head at 0..20, row 1
        // takes 20..40 and row 2 40..60. Its index is the row count before the push: with only the
        // head filled, 1.
        rect.offset(0, h->getHeight());
        target = new COrvListControl(rect, h, h->rowCount());
        h->rows_.push_back(target);
        // Settings applied earlier to the whole list are copied from the head into the new row.
        target->composer_ = h->composer_;
        target->exporter_ = h->exporter_;
        target->setMouseEnabled(h->getMouseEnabled());
        if (CViewContainer* container = h->rowContainer()) {
            // The container's reference is matched by removeView(r, true) in clear; a refused add
            // gives it back at once.
            target->remember();
            if (!container->addView(target))
                target->forget();
        }
    }
    target->content_ = content;
    target->importSignature_ = h->importSignature_;
    target->font_ = content.font;
    // Missing hover font and active highlight fall back to the normal font and the selected
    // highlight.
    target->hoverFont_ = content.hoverFont != nullptr ? content.hoverFont : content.font;
    target->icon_ = content.icon;
    target->selectedHighlight_ = content.selectedHighlight;
    target->activeHighlight_ =
        content.activeHighlight != nullptr ? content.activeHighlight : content.selectedHighlight;
    target->invalid();
    // Filling the head adds no height, so the container is grown only for new rows.
    if (target != h)
        h->growContainer();
    return target;
}

void COrvListControl::growContainer()
{
    // A scroll view's content grows (or shrinks) to the rows.
    CViewContainer* container = rowContainer();
    if (container == nullptr)
        return;
    auto* scroll = dynamic_cast<CScrollView*>(container->getParentView());
    if (scroll == nullptr)
        return;
    const COrvListControl* last = rows_.empty() ? this : rows_.back();
    CRect size = scroll->getContainerSize();
    // The content ends 6 pixels below the last row but is never shorter than the visible area:
    // last bottom 150, visible height 300 gives 300.
    const CCoord bottom = last->getViewSize().bottom + 6;
    size.bottom = size.top + std::max(bottom, scroll->getVisibleClientRect().getHeight());
    scroll->setContainerSize(size, true);
}

int32_t COrvListControl::rowCount() const
{
    const COrvListControl* h = head_;
    // Before the first addRow there are no rows; after it, the head plus every further row.
    return h->firstRow_ ? 0 : static_cast<int32_t>(h->rows_.size()) + 1;
}

COrvListControl* COrvListControl::row(int32_t index) const
{
    if (index < 0 || index >= rowCount())
        return nullptr;
    return index == 0 ? head_ : head_->rows_[static_cast<size_t>(index - 1)];
}

void COrvListControl::setRowState(bool selected, bool active)
{
    // An unchanged state causes no redraw; losing the active state also clears the play position.
    if (selected == selectedState_ && active == activeState_)
        return;
    selectedState_ = selected;
    activeState_ = active;
    if (!active)
        playPosition_ = 0.f;
    invalid();
}

void COrvListControl::select(int32_t index, bool active)
{
    COrvListControl* h = head_;
    if (index < 0 || index >= rowCount())
        return;
    h->selected_ = index;
    // Every row gets its marks, so at most one row is selected and at most one is active.
    h->active_ = active ? index : -1;
    for (int32_t i = 0; i < rowCount(); ++i)
        row(i)->setRowState(i == index, active && i == index);
}

void COrvListControl::clearSelection()
{
    COrvListControl* h = head_;
    h->selected_ = -1;
    h->active_ = -1;
    for (int32_t i = 0; i < rowCount(); ++i)
        row(i)->setRowState(false, false);
}

void COrvListControl::choose(int32_t index)
{
    COrvListControl* h = head_;
    select(index, true);
    // The listener receives the head with value index / 128: row 5 gives 0.0390625.
    h->setValue(static_cast<float>(index) / 128.f);
    if (IControlListener* l = h->getListener())
        l->valueChanged(h);
}

bool COrvListControl::step(bool down)
{
    COrvListControl* h = head_;
    // Moves only when the selected row is also the active one; clamping makes a step past either
    // end return false.
    if (h->selected_ < 0 || h->selected_ != h->active_)
        return false;
    const int32_t next = std::clamp(h->selected_ + (down ? 1 : -1), 0, rowCount() - 1);
    if (next == h->selected_)
        return false;
    choose(next);
    scrollIntoView(next);
    return true;
}

void COrvListControl::scrollIntoView(int32_t index)
{
    COrvListControl* r = row(index);
    CViewContainer* container = rowContainer();
    if (r == nullptr || container == nullptr)
        return;
    if (auto* scroll = dynamic_cast<CScrollView*>(container->getParentView()))
        scroll->makeRectVisible(r->getViewSize());
}

void COrvListControl::setComposer(CDropContainer* strip)
{
    // At least one pass, so the head is set even before any row exists; i == 0 uses head_ because
    // row(0) is null while the count is 0.
    for (int32_t i = 0; i < std::max(rowCount(), 1); ++i)
        (i == 0 ? head_ : row(i))->composer_ = strip;
}

void COrvListControl::setBars(int32_t bars)
{
    for (int32_t i = 0; i < std::max(rowCount(), 1); ++i)
        (i == 0 ? head_ : row(i))->content_.slot.bars = bars;
}

void COrvListControl::setVelocityOffset(int32_t offset)
{
    for (int32_t i = 0; i < std::max(rowCount(), 1); ++i)
        (i == 0 ? head_ : row(i))->content_.slot.velocityOffset = offset;
}

void COrvListControl::setImportSignature(bool state)
{
    for (int32_t i = 0; i < std::max(rowCount(), 1); ++i)
        (i == 0 ? head_ : row(i))->importSignature_ = state;
}

void COrvListControl::setEnabled(bool state)
{
    for (int32_t i = 0; i < std::max(rowCount(), 1); ++i)
        (i == 0 ? head_ : row(i))->setMouseEnabled(state);
}

void COrvListControl::setMidiExporter(IMidiExporter* exporter)
{
    for (int32_t i = 0; i < std::max(rowCount(), 1); ++i)
        (i == 0 ? head_ : row(i))->exporter_ = exporter;
}

void COrvListControl::setPlayPosition(float fraction)
{
    // A non-finite fraction counts as 0; the rest is clamped to 0..1, and an unchanged value
    // causes no redraw.
    const float f = std::isfinite(fraction) ? std::clamp(fraction, 0.f, 1.f) : 0.f;
    if (f == playPosition_)
        return;
    playPosition_ = f;
    invalid();
}

MidiExportRequest COrvListControl::exportRequest() const
{
    MidiExportRequest request;
    request.kind = MidiExportRequest::kItem;
    request.slot = content_.slot;
    request.raw = content_.raw;
    request.size = content_.size;
    request.importSignature = importSignature_;
    request.defaultName = content_.exportName;
    return request;
}

CCoord COrvListControl::textLeft() const
{
    CCoord x = getViewSize().left;
    // The icon moves the text only when its bitmap is loaded, as in draw.
    if (icon_ != nullptr && icon_->isLoaded())
        x += icon_->getWidth();
    return x + content_.textX;
}

CCoord COrvListControl::visibleRight() const
{
    CCoord right = getViewSize().right;
    // The rows lie in a scroll view's content: what its scrollbar covers is not seen.
    for (CView* v = getParentView(); v != nullptr; v = v->getParentView()) {
        if (auto* scroll = dynamic_cast<CScrollView*>(v)) {
            // The right edge of the scroll view's visible area in the content's coordinates; only
            // the nearest enclosing scroll view counts.
            const CCoord shown = scroll->getVisibleClientRect().right + scroll->getScrollOffset().x;
            right = std::min(right, shown);
            break;
        }
    }
    return right;
}

void COrvListControl::draw(CDrawContext* context)
{
    const CRect r = getViewSize();
    CCoord x = r.left;
    CBmpFont* f = hovered_ ? hoverFont_.get() : font_.get();
    const CCoord lineHeight = f != nullptr ? f->getLineHeight() : 0;
    if (icon_ != nullptr && icon_->isLoaded()) {
        // The icon is centred on the text line and floored to whole pixels: textY 2, line height
        // 14 and icon height 10 put its top 4 pixels below the row's top.
        const CCoord iconTop = r.top + content_.textY + (lineHeight - icon_->getHeight()) / 2;
        const CRect dest(x, std::floor(iconTop), x + icon_->getWidth(),
                         std::floor(iconTop) + icon_->getHeight());
        context->drawBitmap(icon_.get(), dest);
        x += icon_->getWidth();
    }
    if (f != nullptr && !content_.name.empty()) {
        // A name that does not fit what the list shows ends in "…" (two pixels from the edge).
        const CCoord room = visibleRight() - 2 - (x + content_.textX);
        shownName_ = f->elide(content_.name.c_str(), static_cast<int32_t>(room));
        f->drawString(shownName_.c_str(), context,
                      CPoint(x + content_.textX, r.top + content_.textY),
                      CRect(x + content_.textX, r.top, r.right, r.bottom));
    } else {
        // Without a font or a name the full name counts as shown, so isNameCut is false.
        shownName_ = content_.name;
    }
    // The active highlight takes precedence over the selected one.
    CBitmap* highlight = activeState_     ? activeHighlight_.get()
                         : selectedState_ ? selectedHighlight_.get()
                                          : nullptr;
    if (highlight != nullptr && highlight->isLoaded())
        context->drawBitmap(highlight, CRect(r.left, r.top, r.left + highlight->getWidth(),
                                             r.top + highlight->getHeight()));
    if (activeState_ && playPosition_ > 0.f && selectedHighlight_ != nullptr &&
        selectedHighlight_->isLoaded()) {
        // The play bar is the selected highlight scaled across width × position: 200 pixels at
        // 0.25 give 50; below one pixel nothing is drawn.
        const CCoord w = std::floor(selectedHighlight_->getWidth() * playPosition_);
        if (w >= 1) {
            const CCoord h = selectedHighlight_->getHeight();
            context->drawBitmapScaled(selectedHighlight_.get(),
                                      CRect(r.left, r.top, r.left + w, r.top + h),
                                      CRect(0, 0, selectedHighlight_->getWidth(), h));
        }
    }
    setDirty(false);
}

CMouseEventResult COrvListControl::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // Any press takes the tip away.
    nameTip_->hide();
    if (buttons.isRightButton()) {
        // Only a row with raw data and an exporter answers a right click; the menu is placed in
        // frame coordinates.
        if (exporter_ != nullptr && content_.raw != nullptr) {
            CPoint at = where;
            if (CView* parent = getParentView())
                parent->localToFrame(at);
            exporter_->openExportMenu(this, at, exportRequest());
            return kMouseEventHandled;
        }
        return kMouseEventNotHandled;
    }
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    // A new left press clears the drag flags from any earlier gesture.
    pressed_ = true;
    doubleClick_ = buttons.isDoubleClick();
    dragging_ = false;
    dragOutside_ = false;
    if (content_.selectable)
        choose(index_);
    // The whole frame is redrawn, since choosing also changes the marks of other rows.
    if (CFrame* frame = getFrame())
        frame->invalid();
    return kMouseEventHandled;
}

CMouseEventResult COrvListControl::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!pressed_ || !buttons.isLeftButton())
        return kMouseEventHandled;
    CPoint frameWhere = where;
    if (CView* parent = getParentView())
        parent->localToFrame(frameWhere);
    if (!dragging_) {
        // A drag starts only from a selected row with raw data, once the pointer is outside the
        // row's rectangle.
        if (!selectedState_ || content_.raw == nullptr || getViewSize().pointInside(where))
            return kMouseEventHandled;
        startDrag(frameWhere);
        return kMouseEventHandled;
    }
    CFrame* frame = getFrame();
    const bool inWindow =
        frame != nullptr && frame->getViewSize().pointInside(frameWhere) && !dragOutside_;
    if (inWindow) {
        // While inside the window, the composer strip is told whether the pointer is over it.
        if (composer_ != nullptr && composer_->getParentView() != nullptr) {
            CPoint p = frameWhere;
            composer_->getParentView()->frameToLocal(p);
            if (composer_->getViewSize().pointInside(p))
                composer_->dragOver(p);
            else
                composer_->dragLeave();
        }
        return kMouseEventHandled;
    }
    // Out of the window: the system's drag takes over (the strip keeps the pending record
    // for a drop that comes back into the window).
    if (!dragOutside_) {
        // Set once, so the exporter is asked only once per gesture; without an exporter the drag
        // ends here.
        dragOutside_ = true;
        if (composer_ != nullptr)
            composer_->dragLeave();
        if (exporter_ == nullptr) {
            dragOutEnded();
            return kMouseEventHandled;
        }
        // The row stays in its drag until the system's drag has ended (a drop back on the
        // strip still finds the pending record).
        SharedPointer<COrvListControl> keep(this);
        // The captured reference keeps the row alive until the system's drag reports its end.
        exporter_->dragOut(this, exportRequest(), [keep](DragResult) { keep->dragOutEnded(); });
    }
    return kMouseEventHandled;
}

void COrvListControl::dragOutEnded()
{
    endDrag();
    pressed_ = false;
    dragOutside_ = false;
    // The copy cursor shown since the drag began goes with it.
    if (CFrame* frame = getFrame())
        frame->setCursor(kCursorDefault);
    invalid();
}

void COrvListControl::startDrag(const CPoint& frameWhere)
{
    dragging_ = true;
    // The strip keeps a pointer to this row's slot until endDrag clears it.
    if (CFrame* frame = getFrame())
        frame->setCursor(kCursorCopy);
    if (composer_ != nullptr)
        composer_->setPendingDrop(&content_.slot);
}

void COrvListControl::endDrag()
{
    // Without a drag in progress nothing is done, so a second call is harmless.
    if (!dragging_)
        return;
    dragging_ = false;
    if (composer_ != nullptr) {
        composer_->dragLeave();
        composer_->setPendingDrop(nullptr);
    }
}

CMouseEventResult COrvListControl::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    // A drop happens only if the release point, taken from this row's parent through the frame
    // into the strip's parent, lies on the strip.
    if (dragging_ && composer_ != nullptr && composer_->getParentView() != nullptr) {
        CPoint p = where;
        if (CView* parent = getParentView())
            parent->localToFrame(p);
        composer_->getParentView()->frameToLocal(p);
        if (composer_->getViewSize().pointInside(p))
            composer_->dropAt(p);
    }
    // Read before endDrag clears the flags, so the cursor is reset only after a drag.
    const bool dragged = dragging_ || dragOutside_;
    endDrag();
    pressed_ = false;
    dragOutside_ = false;
    if (dragged)
        if (CFrame* frame = getFrame())
            frame->setCursor(kCursorDefault);
    return kMouseEventHandled;
}

CMouseEventResult COrvListControl::onMouseCancel()
{
    // A cancelled gesture ends the drag without a drop.
    endDrag();
    pressed_ = false;
    dragOutside_ = false;
    if (CFrame* frame = getFrame())
        frame->setCursor(kCursorDefault);
    return kMouseEventHandled;
}

CMouseEventResult COrvListControl::onMouseEntered(CPoint& where, const CButtonState& buttons)
{
    // A redraw with the hover font happens only when the hover state changes.
    if (!hovered_) {
        hovered_ = true;
        invalid();
    }
    // A tip is asked for only if the last draw cut the name and no press is held; it starts at the
    // name's left edge, in frame coordinates, with the row's height.
    if (isNameCut() && !pressed_) {
        CPoint at(textLeft(), getViewSize().top);
        if (CView* parent = getParentView())
            parent->localToFrame(at);
        // While hovered the row draws with the hover font, so the tip uses it too.
        CBmpFont* f = hoverFont_ ? hoverFont_.get() : font_.get();
        nameTip_->showSoon(getFrame(), content_.name, f, at, getHeight());
    }
    return kMouseEventHandled;
}

CMouseEventResult COrvListControl::onMouseExited(CPoint& where, const CButtonState& buttons)
{
    // Leaving the row takes the tip away, whether it is shown or waiting.
    nameTip_->hide();
    if (hovered_) {
        hovered_ = false;
        invalid();
    }
    return kMouseEventHandled;
}

bool COrvListControl::removed(CView* parent)
{
    // The tip lives in the frame, so it is taken away when the row leaves its parent.
    nameTip_->hide();
    return CParamDisplay::removed(parent);
}

}  // namespace bf
