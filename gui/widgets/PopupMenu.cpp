/*
 * Two overlays that hook into a frame. The menu sizes itself to its widest row and clamps into the
 * frame. It then becomes the modal view and registers as a mouse observer and keyboard hook. Its
 * own mouse handlers track the hovered and pressed rows; a release on the pressed row closes the
 * menu, then queues the handler to run after event processing. The notice adds itself as a child
 * of the frame and registers the same hooks. It leaves on Escape, or after event processing once a
 * click arrives. A generation counter cancels removals queued before a later show or dismiss.
 */
#include "gui/widgets/PopupMenu.h"

#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/ViewContainer.h"

#include <algorithm>
#include <cmath>

namespace bf {

namespace {

// Width of `text` in the context's default (system) font.
CCoord textWidth(const std::string& text)
{
    // A 1×1 offscreen render gives a context to measure with; the width is rounded up to whole
    // pixels.
    CCoord width = 0;
    renderBitmap(1, 1,
                 [&](CDrawContext& context) { width = context.getStringWidth(text.c_str()); });
    return std::ceil(width);
}

bool isEscape(const VstKeyCode& key)
{
    return key.virt == VKEY_ESCAPE;
}

}  // namespace

// --- CPopupMenu

CPopupMenu::CPopupMenu() : CView(CRect(0, 0, 0, 0)) {}

int32_t CPopupMenu::addItem(const std::string& text)
{
    items_.push_back(text);
    return static_cast<int32_t>(items_.size()) - 1;
}

const std::string& CPopupMenu::getItemText(int32_t item) const
{
    // Out-of-range indices return a static empty string, so a reference can still be returned.
    static const std::string none;
    return item >= 0 && item < getItemCount() ? items_[static_cast<size_t>(item)] : none;
}

bool CPopupMenu::popup(CFrame* frame, const CPoint& where, Handler chosen)
{
    if (frame == nullptr || !frame->isOpen() || isOpen() || items_.empty())
        return false;
    CCoord width = 0;
    for (const std::string& item : items_)
        width = std::max(width, textWidth(item));
    // The inset applies on both sides. The height is 20 per row plus a 1 px frame line at top and
    // bottom: 3 rows give 62.
    width += 2 * kTextInset;
    const CCoord height = kRowHeight * getItemCount() + 2;
    // Inside the frame: moved left and up when it would stick out.
    const CRect& bounds = frame->getViewSize();
    CRect rect(where.x, where.y, where.x + width, where.y + height);
    // Right and bottom are clamped first, then left and top, so a menu larger than the frame keeps
    // its top-left at the frame's edge. With a frame 400 wide, a 150-wide menu at x = 300 moves to
    // x = 250.
    if (rect.right > bounds.right)
        rect.offset(bounds.right - rect.right, 0);
    if (rect.bottom > bounds.bottom)
        rect.offset(0, bounds.bottom - rect.bottom);
    if (rect.left < bounds.left)
        rect.offset(bounds.left - rect.left, 0);
    if (rect.top < bounds.top)
        rect.offset(0, bounds.top - rect.top);
    setViewSize(rect, false);
    // Clears the highlight and press left over from an earlier showing.
    hover_ = -1;
    pressed_ = -1;
    // On failure frame_ stays null, so isOpen stays false and no hooks are registered.
    if (!frame->setModalView(this))
        return false;
    frame_ = frame;
    chosen_ = std::move(chosen);
    frame->registerMouseObserver(this);
    frame->registerKeyboardHook(this);
    return true;
}

void CPopupMenu::detach()
{
    if (frame_ == nullptr)
        return;
    frame_->unregisterMouseObserver(this);
    frame_->unregisterKeyboardHook(this);
    frame_ = nullptr;
}

void CPopupMenu::close()
{
    CFrame* frame = frame_;
    if (frame == nullptr)
        return;
    detach();
    // Clearing the handler makes a close without a choice never call it.
    chosen_ = nullptr;
    if (frame->getModalView() == this) {
        // Holds a reference across the call, in case releasing the modal view drops the last one.
        SharedPointer<CPopupMenu> keep(this);
        frame->setModalView(nullptr);
    }
}

bool CPopupMenu::removed(CView* parent)
{
    // Any removal, such as the frame closing, unregisters the hooks.
    detach();
    return CView::removed(parent);
}

CRect CPopupMenu::itemRect(int32_t item) const
{
    const CRect& size = getViewSize();
    // Row i starts 1 px inside the frame line, at top + 1 + 20 * i.
    const CCoord top = size.top + 1 + kRowHeight * item;
    return CRect(size.left + 1, top, size.right - 1, top + kRowHeight);
}

int32_t CPopupMenu::itemAt(const CPoint& where) const
{
    for (int32_t i = 0; i < getItemCount(); ++i)
        if (itemRect(i).pointInside(where))
            return i;
    return -1;
}

void CPopupMenu::setHover(int32_t item)
{
    // Repaints only when the highlight actually changes.
    if (item == hover_)
        return;
    hover_ = item;
    invalid();
}

void CPopupMenu::draw(CDrawContext* context)
{
    context->drawFramedBox(getViewSize(), backColor, frameColor);
    context->setFont(CFontDesc());
    context->setFontColor(textColor);
    for (int32_t i = 0; i < getItemCount(); ++i) {
        const CRect row = itemRect(i);
        if (i == hover_) {
            context->setFillColor(hoverColor);
            context->drawRect(row, kDrawFilled);
        }
        CRect text = row;
        // The text starts kTextInset from the menu's outer edge, since the row is already 1 px in.
        text.left += kTextInset - 1;
        context->drawString(items_[static_cast<size_t>(i)].c_str(), text, kLeftText);
    }
    setDirty(false);
}

CMouseEventResult CPopupMenu::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // A press on the frame line or below the rows gives -1, which no release can match.
    pressed_ = itemAt(where);
    setHover(pressed_);
    return kMouseEventHandled;
}

CMouseEventResult CPopupMenu::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    const int32_t item = itemAt(where);
    // A choice needs the press and release on the same row.
    const bool choose = item >= 0 && item == pressed_;
    pressed_ = -1;
    if (!choose || frame_ == nullptr)
        return kMouseEventHandled;
    // Keeps the menu alive through close, which may drop the frame's reference.
    SharedPointer<CPopupMenu> keep(this);
    CFrame* frame = frame_;
    // Moved out before close, because close clears chosen_.
    Handler handler = std::move(chosen_);
    close();
    if (handler)
        frame->doAfterEventProcessing([handler, item] { handler(item); });
    return kMouseEventHandled;
}

CMouseEventResult CPopupMenu::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    setHover(itemAt(where));
    return kMouseEventHandled;
}

CMouseEventResult CPopupMenu::onMouseExited(CPoint& where, const CButtonState& buttons)
{
    setHover(-1);
    return kMouseEventHandled;
}

CMouseEventResult CPopupMenu::onMouseDown(CFrame* frame, const CPoint& where,
                                          const CButtonState& buttons)
{
    // Clicks inside the menu are left to the menu's own mouse handlers.
    if (getViewSize().pointInside(where))
        return kMouseEventNotImplemented;
    close();
    return kMouseEventHandled;
}

int32_t CPopupMenu::onKeyDown(const VstKeyCode& key, CFrame* frame)
{
    // -1 leaves other keys to the rest of the frame; 1 uses up Escape.
    if (!isEscape(key))
        return -1;
    close();
    return 1;
}

int32_t CPopupMenu::onKeyUp(const VstKeyCode& key, CFrame* frame)
{
    // Key releases always pass through.
    return -1;
}

// --- CPopupNotice

CPopupNotice::CPopupNotice() : CView(CRect(0, 0, 0, 0))
{
    // Mouse-disabled, so clicks on the notice reach the views under it.
    setMouseEnabled(false);
}

bool CPopupNotice::show(CFrame* frame, const std::string& text)
{
    if (frame == nullptr || !frame->isOpen())
        return false;
    // If shown in another frame, it leaves that frame first.
    if (getParentView() != nullptr && getParentView() != frame)
        dismiss();
    // Bumping the generation cancels any removal queued by an earlier click.
    ++generation_;
    text_ = text;
    const CRect& bounds = frame->getViewSize();
    // Text width plus 12 px on each side, capped at the frame width minus 16 and centred. In a
    // 600-wide frame, 100 px of text gives width 124 and left 238.
    const CCoord width = std::min(textWidth(text_) + 24, bounds.getWidth() - 16);
    const CCoord left = bounds.left + std::floor((bounds.getWidth() - width) / 2);
    const CRect rect(left, bounds.top + kTop, left + width, bounds.top + kTop + kHeight);
    if (getParentView() == frame) {
        // Still in the frame (a dismissal may be on its way: the new generation stops it).
        invalid();
        // The old area was invalidated above; the resize then repaints the new one.
        setViewSize(rect);
    } else {
        setViewSize(rect, false);
        // Takes a reference before adding, and gives it back if addView fails.
        remember();
        if (!frame->addView(this)) {
            forget();
            return false;
        }
    }
    // Registers only while detached; after a click has detached it, showing again registers anew.
    if (frame_ == nullptr) {
        frame->registerMouseObserver(this);
        frame->registerKeyboardHook(this);
    }
    frame_ = frame;
    invalid();
    return true;
}

void CPopupNotice::detach()
{
    if (frame_ == nullptr)
        return;
    frame_->unregisterMouseObserver(this);
    frame_->unregisterKeyboardHook(this);
    frame_ = nullptr;
}

void CPopupNotice::dismiss()
{
    detach();
    ++generation_;
    // Without a container parent, only the detach and generation bump take effect.
    CView* parent = getParentView();
    CViewContainer* container = parent != nullptr ? parent->asViewContainer() : nullptr;
    if (container == nullptr)
        return;
    // Keeps the notice alive across removeView.
    SharedPointer<CPopupNotice> keep(this);
    invalid();
    container->removeView(this, true);
}

bool CPopupNotice::removed(CView* parent)
{
    detach();
    return CView::removed(parent);
}

void CPopupNotice::draw(CDrawContext* context)
{
    context->drawFramedBox(getViewSize(), backColor, frameColor);
    context->setFont(CFontDesc());
    context->setFontColor(textColor);
    CRect text = getViewSize();
    text.inset(8, 0);
    context->drawString(text_.c_str(), text, kCenterText);
    setDirty(false);
}

CMouseEventResult CPopupNotice::onMouseDown(CFrame* frame, const CPoint& where,
                                            const CButtonState& buttons)
{
    // The click goes on to the views; the notice leaves once it has been handled.
    SharedPointer<CPopupNotice> keep(this);
    // The queued removal goes ahead only if no show or dismiss came in between and the notice is
    // still in this frame.
    const uint32_t generation = generation_;
    // Detaching at once stops further clicks from queueing more removals.
    detach();
    frame->doAfterEventProcessing([keep, frame, generation] {
        if (keep->generation_ != generation || keep->getParentView() != frame)
            return;
        keep->invalid();
        frame->removeView(keep.get(), true);
    });
    return kMouseEventNotImplemented;
}

int32_t CPopupNotice::onKeyDown(const VstKeyCode& key, CFrame* frame)
{
    if (!isEscape(key))
        return -1;
    dismiss();
    return 1;
}

int32_t CPopupNotice::onKeyUp(const VstKeyCode& key, CFrame* frame)
{
    return -1;
}

}  // namespace bf
