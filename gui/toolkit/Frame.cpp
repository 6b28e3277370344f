#include "gui/toolkit/Frame.h"

#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/platform/PlatformFrame.h"

#include <algorithm>
#include <cmath>

namespace bf {

namespace {

// The point `where` (frame coordinates) in the coordinates `view` receives its events in.
CPoint inParentOf(const CView* view, CPoint where)
{
    if (const CView* parent = view->getParentView())
        parent->frameToLocal(where);
    return where;
}

bool passesOn(CMouseEventResult result)
{
    return result == kMouseEventNotImplemented || result == kMouseEventNotHandled;
}

bool isInside(const CView* view, const CView* ancestor)
{
    for (const CView* v = view; v != nullptr; v = v->getParentView()) {
        if (v == ancestor)
            return true;
    }
    return false;
}

}  // namespace

// Keeps the frame alive during an event and runs deferred work when the outermost event ends.
class CFrame::EventScope
{
public:
    explicit EventScope(CFrame& frame) : frame_(frame), keep_(&frame) { ++frame_.eventDepth_; }
    ~EventScope()
    {
        if (--frame_.eventDepth_ == 0)
            frame_.endEvent();
    }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

private:
    CFrame& frame_;
    SharedPointer<CFrame> keep_;
};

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

struct CFrame::DropHit
{
    SharedPointer<CView> view;
    SharedPointer<IDropTarget> target;
};

CFrame::CFrame(const CRect& size, VSTGUIEditorInterface* editor)
    : CViewContainer(size), editor_(editor), callback_(std::make_unique<Callback>(*this))
{
    windowSize_ = CPoint(std::max(1, static_cast<int32_t>(size.getWidth())),
                         std::max(1, static_cast<int32_t>(size.getHeight())));
    // The frame is the root of its hierarchy: always attached.
    CViewContainer::attached(nullptr);
}

CFrame::~CFrame() = default;

bool CFrame::open(void* parent, PlatformType type, const PlatformFrameConfig* config)
{
    if (platform_ || closing_)
        return false;
    platform_ = createPlatformFrame(type, callback_.get(), static_cast<int32_t>(windowSize_.x),
                                    static_cast<int32_t>(windowSize_.y), parent, config);
    if (!platform_)
        return false;
    platform_->setCursor(cursor_);
    invalid();
    return true;
}

void CFrame::close()
{
    if (closing_)
        return;
    closing_ = true;
    SharedPointer<CFrame> keep(this);
    // The backend may be the caller (an event in progress): destroy it once the event ends.
    std::unique_ptr<IPlatformFrame> platform = std::move(platform_);
    mouseDownView_ = nullptr;
    hoverPath_.clear();
    dropView_ = nullptr;
    dropTarget_ = nullptr;
    focusView_ = nullptr;
    modalView_ = nullptr;
    removeAll(true);
    afterEvent_.clear();
    if (inEventProcessing()) {
        auto shared = std::make_shared<std::unique_ptr<IPlatformFrame>>(std::move(platform));
        afterEvent_.push_back([shared] { shared->reset(); });
    }
    platform.reset();
    forget();
}

CGraphicsTransform CFrame::getTransform() const
{
    return CGraphicsTransform().scale(zoom_, zoom_);
}

bool CFrame::setZoom(double zoom)
{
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
        if (mouseDownView_ && isInside(mouseDownView_.get(), old))
            cancelMouseDownView();
        removeView(old, true);
        modalView_ = nullptr;
        invalid();
        return true;
    }
    if (modalView_ || closing_ || view->getParentView() != nullptr)
        return false;
    if (mouseDownView_)
        cancelMouseDownView();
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
    if (view != nullptr && view->getFrame() != this)
        return;
    SharedPointer<CView> old = focusView_;
    focusView_ = view;
    if (old)
        old->looseFocus();
    if (view != nullptr)
        view->takeFocus();
    const std::vector<IFocusViewObserver*> observers = focusObservers_;
    for (IFocusViewObserver* observer : observers)
        observer->onFocusViewChanged(this, view, old.get());
}

void CFrame::registerFocusViewObserver(IFocusViewObserver* observer)
{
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
        std::vector<std::function<void()>> work;
        work.swap(afterEvent_);
        for (auto& w : work)
            w();
    }
}

DragResult CFrame::doDrag(IDataPackage* source, const CPoint& offset, CBitmap* dragBitmap)
{
    if (!platform_ || source == nullptr)
        return kDragError;
    SharedPointer<IDataPackage> keep(source);
    const DragResult result = platform_->doDrag(source);
    // The drag took the mouse up of the gesture that started it: give the mouse-down view
    // its mouse up once the current event is over.
    SharedPointer<CView> view = mouseDownView_;
    if (view && platform_ &&
        (platform_->getCurrentMouseButtons().getButtonState() & (kLButton | kMButton | kRButton)) ==
            0) {
        doAfterEventProcessing([this, view] {
            if (mouseDownView_ != view)
                return;
            mouseDownView_ = nullptr;
            CPoint where;
            if (getCurrentMouseLocation(where))
                where = toView(where);
            CPoint p = inParentOf(view.get(), where);
            view->onMouseUp(p, CButtonState());
        });
    }
    return result;
}

bool CFrame::openUrl(const std::string& target)
{
    return platform_ && !target.empty() && platform_->openUrl(target);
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
    if (dropView_ == view) {
        dropView_ = nullptr;
        dropTarget_ = nullptr;
    }
    auto it = std::find(hoverPath_.begin(), hoverPath_.end(), view);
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
    r.bound(getViewSize());
    if (r.isEmpty())
        return;
    getTransform().transform(r);
    r.makeIntegral();
    // Bilinear filtering reaches one pixel beyond a picture's edge.
    if (zoom_ != 1.0)
        r.extend(1, 1);
    platform_->invalidRect(r);
}

CPoint CFrame::toView(const CPoint& windowPoint) const
{
    return CPoint(windowPoint.x / zoom_, windowPoint.y / zoom_);
}

CView* CFrame::eventRoot() const
{
    return modalView_ ? modalView_.get() : const_cast<CFrame*>(this);
}

void CFrame::cancelMouseDownView()
{
    SharedPointer<CView> view = std::move(mouseDownView_);
    mouseDownView_ = nullptr;
    if (view)
        view->onMouseCancel();
}

std::vector<SharedPointer<CView>> CFrame::pathAt(const CPoint& where) const
{
    std::vector<SharedPointer<CView>> path;
    CView* root = eventRoot();
    CPoint p = where;
    if (root != this) {
        if (!root->isVisible() || !root->getMouseEnabled() || !root->hitTest(p))
            return path;
        path.emplace_back(root);
    }
    CView* current = root;
    while (CViewContainer* container = current->asViewContainer()) {
        const CPoint local = p - container->getViewSize().getTopLeft();
        CView* hit = nullptr;
        const auto& children = container->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            CView* child = *it;
            if (child->isVisible() && child->getMouseEnabled() && child->hitTest(local)) {
                hit = child;
                break;
            }
        }
        if (hit == nullptr)
            break;
        path.emplace_back(hit);
        p = local;
        current = hit;
    }
    return path;
}

void CFrame::updateHover(const CPoint& where, const CButtonState& buttons)
{
    std::vector<SharedPointer<CView>> path = pathAt(where);
    size_t common = 0;
    while (common < path.size() && common < hoverPath_.size() && path[common] == hoverPath_[common])
        ++common;
    std::vector<SharedPointer<CView>> old;
    old.swap(hoverPath_);
    hoverPath_ = path;
    for (size_t i = old.size(); i-- > common;) {
        CView* view = old[i].get();
        if (!view->isAttached())
            continue;
        CPoint p = inParentOf(view, where);
        view->onMouseExited(p, buttons);
    }
    for (size_t i = common; i < path.size(); ++i) {
        CView* view = path[i].get();
        if (!view->isAttached())
            continue;
        CPoint p = inParentOf(view, where);
        view->onMouseEntered(p, buttons);
    }
}

void CFrame::clearHover(const CButtonState& buttons)
{
    std::vector<SharedPointer<CView>> old;
    old.swap(hoverPath_);
    CPoint where;
    if (getCurrentMouseLocation(where))
        where = toView(where);
    for (size_t i = old.size(); i-- > 0;) {
        CView* view = old[i].get();
        if (!view->isAttached())
            continue;
        CPoint p = inParentOf(view, where);
        view->onMouseExited(p, buttons);
    }
}

CMouseEventResult CFrame::routeMouseDown(CView* view, const CPoint& where,
                                         const CButtonState& buttons)
{
    SharedPointer<CView> keep(view);
    if (CViewContainer* container = view->asViewContainer()) {
        const CPoint local = where - container->getViewSize().getTopLeft();
        std::vector<SharedPointer<CView>> children;
        for (CView* child : container->children())
            children.emplace_back(child);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            CView* child = it->get();
            if (!child->isVisible() || !child->getMouseEnabled() || !child->hitTest(local, buttons))
                continue;
            if (child->getParentView() != container)
                continue;  // removed by an earlier handler of this click
            const CMouseEventResult result = routeMouseDown(child, local, buttons);
            if (!passesOn(result))
                return result;
        }
        if (view == this)
            return kMouseEventNotHandled;
    }
    CPoint p = where;
    const CMouseEventResult result = view->onMouseDown(p, buttons);
    if (result == kMouseEventHandled && !mouseDownView_ && view->isAttached())
        mouseDownView_ = view;
    return result;
}

CMouseEventResult CFrame::mouseDown(CPoint windowPoint, CButtonState buttons)
{
    EventScope scope(*this);
    CMouseEventResult result = kMouseEventNotHandled;
    const CPoint where = toView(windowPoint);
    if (mouseDownView_) {
        // Another button during a gesture goes to the view of that gesture.
        SharedPointer<CView> view = mouseDownView_;
        CPoint p = inParentOf(view.get(), where);
        result = view->onMouseDown(p, buttons);
    } else {
        updateHover(where, buttons);
        CView* root = eventRoot();
        if (root == this)
            result = routeMouseDown(this, where, buttons);
        else if (root->isVisible() && root->getMouseEnabled() && root->hitTest(where, buttons))
            result = routeMouseDown(root, where, buttons);
    }
    return result;
}

CMouseEventResult CFrame::mouseUp(CPoint windowPoint, CButtonState buttons)
{
    EventScope scope(*this);
    CMouseEventResult result = kMouseEventNotHandled;
    const CPoint where = toView(windowPoint);
    if (mouseDownView_) {
        SharedPointer<CView> view = std::move(mouseDownView_);
        mouseDownView_ = nullptr;
        CPoint p = inParentOf(view.get(), where);
        result = view->onMouseUp(p, buttons);
        updateHover(where, buttons);
    } else {
        updateHover(where, buttons);
        const std::vector<SharedPointer<CView>> path = hoverPath_;
        for (size_t i = path.size(); i-- > 0;) {
            CView* view = path[i].get();
            if (!view->isAttached())
                continue;
            CPoint p = inParentOf(view, where);
            result = view->onMouseUp(p, buttons);
            if (!passesOn(result))
                break;
        }
    }
    return result;
}

CMouseEventResult CFrame::mouseMoved(CPoint windowPoint, CButtonState buttons)
{
    EventScope scope(*this);
    CMouseEventResult result = kMouseEventNotHandled;
    const CPoint where = toView(windowPoint);
    if (mouseDownView_) {
        SharedPointer<CView> view = mouseDownView_;
        CPoint p = inParentOf(view.get(), where);
        result = view->onMouseMoved(p, buttons);
        if (result == kMouseMoveEventHandledButDontNeedMoreEvents && mouseDownView_ == view)
            mouseDownView_ = nullptr;
    } else {
        updateHover(where, buttons);
        const std::vector<SharedPointer<CView>> path = hoverPath_;
        for (size_t i = path.size(); i-- > 0;) {
            CView* view = path[i].get();
            if (!view->isAttached())
                continue;
            CPoint p = inParentOf(view, where);
            result = view->onMouseMoved(p, buttons);
            if (!passesOn(result))
                break;
        }
    }
    return result;
}

void CFrame::mouseExited(CButtonState buttons)
{
    EventScope scope(*this);
    if (!mouseDownView_)
        clearHover(buttons);
}

void CFrame::mouseCancel()
{
    EventScope scope(*this);
    cancelMouseDownView();
}

bool CFrame::mouseWheel(CPoint windowPoint, double deltaX, double deltaY, CButtonState modifiers)
{
    EventScope scope(*this);
    const CPoint where = toView(windowPoint);
    if (!mouseDownView_)
        updateHover(where, modifiers);
    const std::vector<SharedPointer<CView>> path = pathAt(where);
    bool consumed = false;
    for (size_t i = path.size(); i-- > 0 && !consumed;) {
        CView* view = path[i].get();
        if (!view->isAttached())
            continue;
        MouseWheelEvent event;
        event.mousePosition = inParentOf(view, where);
        event.deltaX = deltaX;
        event.deltaY = deltaY;
        event.modifiers = modifiers;
        view->onMouseWheelEvent(event);
        consumed = event.consumed;
    }
    return consumed;
}

bool CFrame::dispatchWheel(double deltaX, double deltaY, CButtonState modifiers)
{
    CPoint where;
    if (!getCurrentMouseLocation(where))
        return false;
    return mouseWheel(where, deltaX, deltaY, modifiers);
}

bool CFrame::dispatchKeyDown(VstKeyCode& key)
{
    EventScope scope(*this);
    bool used = false;
    const std::vector<IKeyboardHook*> hooks = keyboardHooks_;
    for (IKeyboardHook* hook : hooks) {
        if (hook->onKeyDown(key, this) == 1) {
            used = true;
            break;
        }
    }
    if (!used) {
        SharedPointer<CView> view = focusView_ ? focusView_ : modalView_;
        for (CView* v = view.get(); v != nullptr && v != this && !used; v = v->getParentView())
            used = v->onKeyDown(key) == 1;
    }
    return used;
}

bool CFrame::dispatchKeyUp(VstKeyCode& key)
{
    EventScope scope(*this);
    bool used = false;
    const std::vector<IKeyboardHook*> hooks = keyboardHooks_;
    for (IKeyboardHook* hook : hooks) {
        if (hook->onKeyUp(key, this) == 1) {
            used = true;
            break;
        }
    }
    if (!used) {
        SharedPointer<CView> view = focusView_ ? focusView_ : modalView_;
        for (CView* v = view.get(); v != nullptr && v != this && !used; v = v->getParentView())
            used = v->onKeyUp(key) == 1;
    }
    return used;
}

void CFrame::drawWindowRect(CDrawContext* context, const CRect& windowRect)
{
    EventScope scope(*this);
    context->saveGlobalState();
    context->setClipRect(windowRect);
    // Whatever the frame does not cover (a window larger than the zoomed frame) stays black.
    context->setFillColor(kBlackCColor);
    context->drawRect(windowRect, kDrawFilled);
    {
        CDrawContext::Transform zoom(*context, getTransform());
        CRect update = windowRect;
        getTransform().inverse().transform(update);
        CViewContainer::drawRect(context, update);
    }
    context->restoreGlobalState();
}

CFrame::DropHit CFrame::findDropTarget(const CPoint& where) const
{
    std::vector<SharedPointer<CView>> path;
    CView* root = eventRoot();
    CPoint p = where;
    if (root == this) {
        path.emplace_back(root);
    } else {
        if (!root->isVisible() || !root->getViewSize().pointInside(p))
            return {};
        path.emplace_back(root);
    }
    CView* current = root;
    while (CViewContainer* container = current->asViewContainer()) {
        const CPoint local = p - container->getViewSize().getTopLeft();
        CView* hit = nullptr;
        const auto& children = container->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            CView* child = *it;
            if (child->isVisible() && child->getMouseEnabled() &&
                child->getViewSize().pointInside(local)) {
                hit = child;
                break;
            }
        }
        if (hit == nullptr)
            break;
        path.emplace_back(hit);
        p = local;
        current = hit;
    }
    for (size_t i = path.size(); i-- > 0;) {
        if (SharedPointer<IDropTarget> target = path[i]->getDropTarget())
            return {path[i], target};
    }
    return {};
}

DragOperation CFrame::dragEnter(IDataPackage* drag, CPoint windowPoint, CButtonState modifiers)
{
    EventScope scope(*this);
    dragLeave(drag, windowPoint, modifiers);
    const CPoint where = toView(windowPoint);
    DropHit hit = findDropTarget(where);
    dropView_ = hit.view;
    dropTarget_ = hit.target;
    DragOperation operation = DragOperation::None;
    if (dropTarget_)
        operation = dropTarget_->onDragEnter({drag, inParentOf(dropView_.get(), where), modifiers});
    return operation;
}

DragOperation CFrame::dragMove(IDataPackage* drag, CPoint windowPoint, CButtonState modifiers)
{
    EventScope scope(*this);
    const CPoint where = toView(windowPoint);
    DropHit hit = findDropTarget(where);
    DragOperation operation = DragOperation::None;
    if (hit.target == dropTarget_) {
        if (dropTarget_)
            operation =
                dropTarget_->onDragMove({drag, inParentOf(dropView_.get(), where), modifiers});
    } else {
        if (dropTarget_)
            dropTarget_->onDragLeave({drag, inParentOf(dropView_.get(), where), modifiers});
        dropView_ = hit.view;
        dropTarget_ = hit.target;
        if (dropTarget_)
            operation =
                dropTarget_->onDragEnter({drag, inParentOf(dropView_.get(), where), modifiers});
    }
    return operation;
}

void CFrame::dragLeave(IDataPackage* drag, CPoint windowPoint, CButtonState modifiers)
{
    EventScope scope(*this);
    SharedPointer<IDropTarget> target = std::move(dropTarget_);
    SharedPointer<CView> view = std::move(dropView_);
    dropTarget_ = nullptr;
    dropView_ = nullptr;
    if (target)
        target->onDragLeave({drag, inParentOf(view.get(), toView(windowPoint)), modifiers});
}

bool CFrame::drop(IDataPackage* drag, CPoint windowPoint, CButtonState modifiers)
{
    EventScope scope(*this);
    const CPoint where = toView(windowPoint);
    DropHit hit = findDropTarget(where);
    if (hit.target != dropTarget_) {
        if (dropTarget_)
            dropTarget_->onDragLeave({drag, inParentOf(dropView_.get(), where), modifiers});
        dropView_ = hit.view;
        dropTarget_ = hit.target;
        if (dropTarget_)
            dropTarget_->onDragEnter({drag, inParentOf(dropView_.get(), where), modifiers});
    }
    SharedPointer<IDropTarget> target = std::move(dropTarget_);
    SharedPointer<CView> view = std::move(dropView_);
    dropTarget_ = nullptr;
    dropView_ = nullptr;
    bool taken = false;
    if (target)
        taken = target->onDrop({drag, inParentOf(view.get(), where), modifiers});
    return taken;
}

}  // namespace bf
