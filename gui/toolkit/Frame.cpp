/*
 * Implements the frame's window lifecycle, zoom, modal and focus bookkeeping, observer lists,
 * deferred work and system drags; the nested Callback forwards each backend event to the matching
 * private CFrame handler. open creates the backend with the current window size and cursor. close
 * tears down in a fixed order: cancel the drag, detach the backend, clear every view pointer,
 * remove all views, then drop the creator's reference. Work queued while eventDepth_ is above zero
 * waits in afterEvent_ until endEvent runs it at depth zero; close uses this to destroy a backend
 * that may still be on the call stack. Zoom maps view coordinates to window pixels: invalidation
 * scales up, while toView and drawing scale down.
 */
#include "gui/toolkit/Frame.h"

#include "gui/toolkit/Desktop.h"
#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/FramePrivate.h"
#include "gui/toolkit/platform/PlatformFrame.h"

#include <algorithm>
#include <cmath>

namespace bf {

using namespace frame_detail;

// The frame owns this object through callback_, so the reference it keeps to the frame never
// outlives it.
class CFrame::Callback final : public IPlatformFrameCallback
{
public:
    explicit Callback(CFrame& frame) : frame_(frame) {}

    void platformDrawRect(CDrawContext* context, const CRect& windowRect) override
    {
        frame_.drawWindowRect(context, windowRect);
    }
    CMouseEventResult platformOnMouseDown(CPoint where, CButtonState buttons) override
    {
        return frame_.mouseDown(where, buttons);
    }
    CMouseEventResult platformOnMouseUp(CPoint where, CButtonState buttons) override
    {
        return frame_.mouseUp(where, buttons);
    }
    CMouseEventResult platformOnMouseMoved(CPoint where, CButtonState buttons) override
    {
        return frame_.mouseMoved(where, buttons);
    }
    void platformOnMouseExited(CButtonState buttons) override { frame_.mouseExited(buttons); }
    void platformOnMouseCancel() override { frame_.mouseCancel(); }
    bool platformOnMouseWheel(CPoint where, double deltaX, double deltaY,
                              CButtonState modifiers) override
    {
        return frame_.mouseWheel(where, deltaX, deltaY, modifiers);
    }
    bool platformOnKeyDown(VstKeyCode& key) override { return frame_.dispatchKeyDown(key); }
    bool platformOnKeyUp(VstKeyCode& key) override { return frame_.dispatchKeyUp(key); }
    DragOperation platformOnDragEnter(IDataPackage* drag, CPoint where,
                                      CButtonState modifiers) override
    {
        return frame_.dragEnter(drag, where, modifiers);
    }
    DragOperation platformOnDragMove(IDataPackage* drag, CPoint where,
                                     CButtonState modifiers) override
    {
        return frame_.dragMove(drag, where, modifiers);
    }
    void platformOnDragLeave(IDataPackage* drag, CPoint where, CButtonState modifiers) override
    {
        frame_.dragLeave(drag, where, modifiers);
    }
    bool platformOnDrop(IDataPackage* drag, CPoint where, CButtonState modifiers) override
    {
        return frame_.drop(drag, where, modifiers);
    }

private:
    CFrame& frame_;
};

CFrame::CFrame(const CRect& size, VSTGUIEditorInterface* editor)
    : CViewContainer(size), editor_(editor), callback_(std::make_unique<Callback>(*this))
{
    // Fractions are truncated and each side is at least 1: a 0 × 0 size gives a 1 × 1 window,
    // 300.7 wide gives 300.
    windowSize_ = CPoint(std::max(1, static_cast<int32_t>(size.getWidth())),
                         std::max(1, static_cast<int32_t>(size.getHeight())));
    // The frame is the root of its hierarchy: always attached.
    CViewContainer::attached(nullptr);
}

CFrame::~CFrame() = default;

bool CFrame::open(void* parent, PlatformType type, const PlatformFrameConfig* config)
{
    // closing_ is never reset, so a closed frame cannot be opened again, and an open frame refuses
    // a second open.
    if (platform_ || closing_)
        return false;
    platform_ = createPlatformFrame(type, callback_.get(), static_cast<int32_t>(windowSize_.x),
                                    static_cast<int32_t>(windowSize_.y), parent, config);
    if (!platform_)
        return false;
    // setCursor only records the cursor while there is no backend, so a cursor chosen before open
    // is applied here.
    platform_->setCursor(cursor_);
    invalid();
    return true;
}

void CFrame::close()
{
    if (closing_)
        return;
    // Set first so a nested close during the teardown below returns at once.
    closing_ = true;
    // forget at the end drops the creator's reference; this one keeps the frame alive until close
    // returns.
    SharedPointer<CFrame> keep(this);
    // A drag still running ends first, while the views it reports to are all there.
    if (platform_)
        platform_->cancelDrag();
    // The backend may be the caller (an event in progress): destroy it once the event ends.
    std::unique_ptr<IPlatformFrame> platform = std::move(platform_);
    // Cleared before the views are removed, so no later event or drag end is routed to a removed
    // view.
    mouseDownView_ = nullptr;
    hoverPath_.clear();
    dropView_ = nullptr;
    dropTarget_ = nullptr;
    focusView_ = nullptr;
    modalView_ = nullptr;
    removeAll(true);
    // Anything queued before close is dropped and never runs.
    afterEvent_.clear();
    if (inEventProcessing()) {
        // std::function needs a copyable callable and unique_ptr is move-only, hence the shared
        // wrapper.
        auto shared = std::make_shared<std::unique_ptr<IPlatformFrame>>(std::move(platform));
        afterEvent_.push_back([shared] { shared->reset(); });
    }
    // Outside an event the backend is destroyed here; inside one, platform was moved out above and
    // this does nothing.
    platform.reset();
    forget();
}

CGraphicsTransform CFrame::getTransform() const
{
    return CGraphicsTransform().scale(zoom_, zoom_);
}

bool CFrame::setZoom(double zoom)
{
    // The negated test also rejects NaN; the accepted range is above 0 up to 16. For example, zoom
    // 2 on a 400 × 300 view makes an 800 × 600 window, and zoom 1.5 on 301 wide truncates 451.5 to
    // 451.
    if (!(zoom > 0.0) || !std::isfinite(zoom) || zoom > 16.0)
        return false;
    zoom_ = zoom;
    const CRect& size = getViewSize();
    setWindowSizeInternal(static_cast<int32_t>(size.getWidth() * zoom),
                          static_cast<int32_t>(size.getHeight() * zoom));
    invalid();
    return true;
}

void CFrame::setWindowSize(int32_t width, int32_t height)
{
    setWindowSizeInternal(width, height);
}

void CFrame::setWindowSizeInternal(int32_t width, int32_t height)
{
    // For example, 0 becomes 1 and 40000 becomes 32767.
    width = std::clamp(width, 1, 32767);
    height = std::clamp(height, 1, 32767);
    windowSize_ = CPoint(width, height);
    if (platform_)
        platform_->setSize(width, height);
}

bool CFrame::getCurrentMouseLocation(CPoint& where) const
{
    return platform_ && platform_->getCurrentMousePosition(where);
}

CButtonState CFrame::getCurrentMouseButtons() const
{
    return platform_ ? platform_->getCurrentMouseButtons() : CButtonState();
}

void CFrame::setCursor(CCursorType type)
{
    // An unchanged cursor makes no backend call.
    if (type == cursor_)
        return;
    cursor_ = type;
    if (platform_)
        platform_->setCursor(type);
}

bool CFrame::setModalView(CView* view)
{
    if (view == nullptr) {
        if (!modalView_)
            return true;
        CView* old = modalView_.get();
        SharedPointer<CView> keep(old);
        // A gesture inside the leaving modal view is cancelled so that view gets no events after
        // removal; keep holds it through removeView, which forgets it.
        if (mouseDownView_ && isInside(mouseDownView_.get(), old))
            cancelMouseDownView();
        removeView(old, true);
        modalView_ = nullptr;
        invalid();
        return true;
    }
    // The view must not already have a parent, and a closing frame refuses new modal views.
    if (modalView_ || closing_ || view->getParentView() != nullptr)
        return false;
    // Only the modal view receives events from now on, so a gesture running elsewhere is
    // cancelled.
    if (mouseDownView_)
        cancelMouseDownView();
    // This extra reference is the one removeView(old, true) releases when the modal view ends; it
    // is given back at once when addView fails.
    view->remember();
    if (!addView(view)) {
        view->forget();
        return false;
    }
    modalView_ = view;
    view->invalid();
    return true;
}

void CFrame::setFocusView(CView* view)
{
    if (view == focusView_.get())
        return;
    // Views belonging to another frame, or to none, are ignored.
    if (view != nullptr && view->getFrame() != this)
        return;
    SharedPointer<CView> old = focusView_;
    focusView_ = view;
    // focusView_ already names the new view when looseFocus and takeFocus run.
    if (old)
        old->looseFocus();
    if (view != nullptr)
        view->takeFocus();
    // A copy, so observers may unregister themselves while being notified.
    const std::vector<IFocusViewObserver*> observers = focusObservers_;
    for (IFocusViewObserver* observer : observers)
        observer->onFocusViewChanged(this, view, old.get());
}

void CFrame::registerFocusViewObserver(IFocusViewObserver* observer)
{
    // Null and already-registered pointers are ignored; registration order is kept, as in the
    // other two lists.
    if (observer != nullptr && std::find(focusObservers_.begin(), focusObservers_.end(),
                                         observer) == focusObservers_.end())
        focusObservers_.push_back(observer);
}

void CFrame::unregisterFocusViewObserver(IFocusViewObserver* observer)
{
    focusObservers_.erase(std::remove(focusObservers_.begin(), focusObservers_.end(), observer),
                          focusObservers_.end());
}

void CFrame::registerKeyboardHook(IKeyboardHook* hook)
{
    if (hook != nullptr &&
        std::find(keyboardHooks_.begin(), keyboardHooks_.end(), hook) == keyboardHooks_.end())
        keyboardHooks_.push_back(hook);
}

void CFrame::unregisterKeyboardHook(IKeyboardHook* hook)
{
    keyboardHooks_.erase(std::remove(keyboardHooks_.begin(), keyboardHooks_.end(), hook),
                         keyboardHooks_.end());
}

void CFrame::registerMouseObserver(IMouseObserver* observer)
{
    if (observer != nullptr && std::find(mouseObservers_.begin(), mouseObservers_.end(),
                                         observer) == mouseObservers_.end())
        mouseObservers_.push_back(observer);
}

void CFrame::unregisterMouseObserver(IMouseObserver* observer)
{
    mouseObservers_.erase(std::remove(mouseObservers_.begin(), mouseObservers_.end(), observer),
                          mouseObservers_.end());
}

void CFrame::doAfterEventProcessing(std::function<void()> work)
{
    if (!work)
        return;
    if (inEventProcessing())
        afterEvent_.push_back(std::move(work));
    else
        work();
}

void CFrame::endEvent()
{
    // Work may queue more work; run until none is left.
    while (eventDepth_ == 0 && !afterEvent_.empty()) {
        // Swapping empties afterEvent_, so work queued by w is collected by the next loop pass
        // rather than into the vector being iterated.
        std::vector<std::function<void()>> work;
        work.swap(afterEvent_);
        for (auto& w : work)
            w();
    }
}

void CFrame::doDrag(IDataPackage* source, DragEndedCallback done)
{
    // Refused drags report kDragError synchronously, so done still runs exactly once.
    if (!platform_ || source == nullptr || dragging_) {
        if (done)
            done(kDragError);
        return;
    }
    dragging_ = true;
    SharedPointer<CFrame> self(this);
    SharedPointer<IDataPackage> keep(source);
    // The gesture's view at drag start; dragEnded compares it with the mouse-down view at the time
    // the drag ends.
    SharedPointer<CView> view = mouseDownView_;
    platform_->doDrag(source, [self, keep, view, done = std::move(done)](DragResult result) {
        self->dragging_ = false;
        self->dragEnded(view);
        if (done)
            done(result);
    });
}

void CFrame::dragEnded(const SharedPointer<CView>& view)
{
    // The drag took the mouse up of the gesture that started it: that gesture is over. Its
    // view gets its mouse up once the current event is over; when a button is down by then, it
    // belongs to a new gesture (a drag's end can arrive after the next press), which must not
    // go to the old view: the old one is cancelled instead.
    if (!view || !platform_)
        return;
    // Buttons are sampled when the drag ends, not when the deferred work runs.
    const bool buttonDown = (platform_->getCurrentMouseButtons().getButtonState() &
                             (kLButton | kMButton | kRButton)) != 0;
    doAfterEventProcessing([this, view, buttonDown] {
        // A view removed meanwhile (onViewRemoved clears the pointer) or a newer gesture's view
        // makes this a no-op.
        if (mouseDownView_ != view)
            return;
        mouseDownView_ = nullptr;
        if (buttonDown) {
            view->onMouseCancel();
            return;
        }
        CPoint where;
        // When the backend cannot report the position, where stays default-constructed.
        if (getCurrentMouseLocation(where))
            where = toView(where);
        // Mouse handlers take points in their parent's coordinates.
        CPoint p = inParentOf(view.get(), where);
        // An empty button state: no button is down at this mouse up.
        view->onMouseUp(p, CButtonState());
    });
}

bool CFrame::openUrl(const std::string& target)
{
    // isOpenableTarget is checked before the backend is asked to open anything.
    return platform_ && isOpenableTarget(target) && platform_->openUrl(target);
}

bool CFrame::setClipboardText(const std::string& text)
{
    return platform_ && platform_->setClipboardText(text);
}

bool CFrame::removeView(CView* view, bool withForget)
{
    return CViewContainer::removeView(view, withForget);
}

bool CFrame::removeAll(bool withForget)
{
    return CViewContainer::removeAll(withForget);
}

void CFrame::onViewRemoved(CView* view)
{
    if (mouseDownView_ == view)
        mouseDownView_ = nullptr;
    if (focusView_ == view)
        focusView_ = nullptr;
    if (modalView_ == view)
        modalView_ = nullptr;
    // The drop target belongs to the drop view and is dropped with it.
    if (dropView_ == view) {
        dropView_ = nullptr;
        dropTarget_ = nullptr;
    }
    auto it = std::find(hoverPath_.begin(), hoverPath_.end(), view);
    // The removed view and every entry after it are erased: the path [A, B, C] with B removed
    // becomes [A].
    if (it != hoverPath_.end())
        hoverPath_.erase(it, hoverPath_.end());
}

void CFrame::invalidRect(const CRect& rect)
{
    invalidChildRect(rect);
}

void CFrame::invalidChildRect(const CRect& rect)
{
    if (!platform_)
        return;
    CRect r = rect;
    // Bounded to the frame's view area; nothing is sent when no part of the rect lies within it.
    r.bound(getViewSize());
    if (r.isEmpty())
        return;
    // Scaled to window pixels, then rounded to whole pixels by makeIntegral before the filter
    // margin is added.
    getTransform().transform(r);
    r.makeIntegral();
    // Bilinear filtering reaches one pixel beyond a picture's edge.
    if (zoom_ != 1.0)
        r.extend(1, 1);
    platform_->invalidRect(r);
}

CPoint CFrame::toView(const CPoint& windowPoint) const
{
    // For example, at zoom 2 the window point (100, 50) becomes (50, 25).
    return CPoint(windowPoint.x / zoom_, windowPoint.y / zoom_);
}

CView* CFrame::eventRoot() const
{
    return modalView_ ? modalView_.get() : const_cast<CFrame*>(this);
}

void CFrame::cancelMouseDownView()
{
    // mouseDownView_ is null before onMouseCancel runs, so the cancelled view sees no mouse-down
    // view.
    SharedPointer<CView> view = std::move(mouseDownView_);
    mouseDownView_ = nullptr;
    if (view)
        view->onMouseCancel();
}

void CFrame::drawWindowRect(CDrawContext* context, const CRect& windowRect)
{
    EventScope scope(*this);
    // Global state is saved and restored around the clip and zoom so the context goes back to the
    // backend as it came.
    context->saveGlobalState();
    context->setClipRect(windowRect);
    // Whatever the frame does not cover (a window larger than the zoomed frame) stays black.
    context->setFillColor(kBlackCColor);
    context->drawRect(windowRect, kDrawFilled);
    {
        CDrawContext::Transform zoom(*context, getTransform());
        CRect update = windowRect;
        // The update area is converted to view coordinates: at zoom 2, the window rect (0, 0, 200,
        // 100) becomes (0, 0, 100, 50).
        getTransform().inverse().transform(update);
        CViewContainer::drawRect(context, update);
    }
    context->restoreGlobalState();
}

}  // namespace bf
