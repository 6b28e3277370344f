// The frame's routing of mouse, wheel, key and drag events to the views.
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/FramePrivate.h"
#include "gui/toolkit/platform/PlatformFrame.h"

#include <algorithm>
#include <vector>

namespace bf {

using namespace frame_detail;

// Collects the chain of views under `where` (frame coordinates), outermost first. At each
// container the children are searched from the last one backwards, and the first that is visible,
// mouse-enabled and hit is taken. The point is moved into each container's coordinates by
// subtracting its top-left before its children are tested. When the event root is the frame
// itself, the frame is not put in the path; when the root is another view that is not hit, the
// path is empty.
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

// Sends exit and enter notifications for the change between the stored hover path and the path now
// under the pointer. Views in the shared leading part get nothing. Old views beyond it are exited
// innermost first, then new ones are entered outermost first. Example: old [A, B, C] and new [A,
// D] give common 1, so C and then B are exited, and D is entered.
void CFrame::updateHover(const CPoint& where, const CButtonState& buttons)
{
    std::vector<SharedPointer<CView>> path = pathAt(where);
    size_t common = 0;
    while (common < path.size() && common < hoverPath_.size() && path[common] == hoverPath_[common])
        ++common;
    std::vector<SharedPointer<CView>> old;
    // hoverPath_ holds the new path before any handler runs, and `old` keeps the exited views
    // referenced until the loops end, even if a handler removes them.
    old.swap(hoverPath_);
    hoverPath_ = path;
    // Counts down from old.size() to common without wrapping the unsigned index below zero.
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

// Exits every hovered view, innermost first, and leaves the hover path empty. The position passed
// is the current mouse location converted with toView, or (0, 0) when the platform reports none.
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

// Offers a click depth-first. Inside a container the children under the point are tried from the
// last backwards, each recursively, and the first result that does not pass on is returned at
// once. Only when no child takes the click does the container itself get onMouseDown; the frame
// never does. `where` is in the coordinates of view's parent.
CMouseEventResult CFrame::routeMouseDown(CView* view, const CPoint& where,
                                         const CButtonState& buttons)
{
    // Holds a reference so the view outlives a handler that detaches it.
    SharedPointer<CView> keep(view);
    if (CViewContainer* container = view->asViewContainer()) {
        const CPoint local = where - container->getViewSize().getTopLeft();
        // The children are copied into references first, since handlers may change the child list
        // while the loop runs.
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
    // onMouseDown takes the point by reference, so a copy keeps `where` unchanged.
    CPoint p = where;
    const CMouseEventResult result = view->onMouseDown(p, buttons);
    // Only a plain kMouseEventHandled from a still-attached view starts a gesture, and an existing
    // gesture view is kept. Any other result leaves no gesture, so later moves and the release go
    // along the hover path instead.
    if (result == kMouseEventHandled && !mouseDownView_ && view->isAttached())
        mouseDownView_ = view;
    return result;
}

CMouseEventResult CFrame::mouseDown(CPoint windowPoint, CButtonState buttons)
{
    // The scope holds a reference to the frame, and endEvent runs when the outermost event ends.
    EventScope scope(*this);
    CMouseEventResult result = kMouseEventNotHandled;
    const CPoint where = toView(windowPoint);
    // Otherwise observers see the click first, and one that handles it ends the event before hover
    // is updated or any view is reached. Then hover is brought up to date and the click is routed
    // from the event root, which must itself be visible, mouse-enabled and hit unless it is the
    // frame.
    if (mouseDownView_) {
        // Another button during a gesture goes to the view of that gesture.
        SharedPointer<CView> view = mouseDownView_;
        CPoint p = inParentOf(view.get(), where);
        result = view->onMouseDown(p, buttons);
    } else {
        // An observer may unregister itself (or others) while it is told.
        const std::vector<IMouseObserver*> observers = mouseObservers_;
        for (IMouseObserver* observer : observers) {
            // An observer removed by one told earlier in this loop is skipped.
            if (std::find(mouseObservers_.begin(), mouseObservers_.end(), observer) ==
                mouseObservers_.end())
                continue;
            if (observer->onMouseDown(this, where, buttons) == kMouseEventHandled)
                return kMouseEventHandled;
        }
        updateHover(where, buttons);
        CView* root = eventRoot();
        if (root == this)
            result = routeMouseDown(this, where, buttons);
        else if (root->isVisible() && root->getMouseEnabled() && root->hitTest(where, buttons))
            result = routeMouseDown(root, where, buttons);
    }
    return result;
}

// During a gesture the release goes only to the gesture view, and hover, frozen while the button
// was held, is updated afterwards. Without a gesture, hover is updated first and the release
// bubbles from the innermost hovered view outwards.
CMouseEventResult CFrame::mouseUp(CPoint windowPoint, CButtonState buttons)
{
    EventScope scope(*this);
    CMouseEventResult result = kMouseEventNotHandled;
    const CPoint where = toView(windowPoint);
    if (mouseDownView_) {
        // The gesture is cleared before onMouseUp runs, so the handler and any event it triggers
        // see no gesture in progress, while `view` keeps the view alive.
        SharedPointer<CView> view = std::move(mouseDownView_);
        mouseDownView_ = nullptr;
        CPoint p = inParentOf(view.get(), where);
        result = view->onMouseUp(p, buttons);
        updateHover(where, buttons);
    } else {
        updateHover(where, buttons);
        result = bubbleAlongHover(where, &CView::onMouseUp, buttons);
    }
    return result;
}

CMouseEventResult CFrame::mouseMoved(CPoint windowPoint, CButtonState buttons)
{
    EventScope scope(*this);
    CMouseEventResult result = kMouseEventNotHandled;
    const CPoint where = toView(windowPoint);
    // During a gesture, moves go only to the gesture view and hover is not updated.
    if (mouseDownView_) {
        SharedPointer<CView> view = mouseDownView_;
        CPoint p = inParentOf(view.get(), where);
        result = view->onMouseMoved(p, buttons);
        // The view can end its gesture with this result; the check keeps a gesture that the
        // handler moved to another view.
        if (result == kMouseMoveEventHandledButDontNeedMoreEvents && mouseDownView_ == view)
            mouseDownView_ = nullptr;
    } else {
        updateHover(where, buttons);
        result = bubbleAlongHover(where, &CView::onMouseMoved, buttons);
    }
    return result;
}

void CFrame::mouseExited(CButtonState buttons)
{
    EventScope scope(*this);
    // While a button is held the hover path is kept, so the gesture view is not told that the
    // pointer left.
    if (!mouseDownView_)
        clearHover(buttons);
}

void CFrame::mouseCancel()
{
    EventScope scope(*this);
    cancelMouseDownView();
}

// Offers the wheel turn to the views under the point, innermost first, stopping at the first view
// that sets consumed, and returns whether one did. The path is recomputed here, not taken from
// hoverPath_, so it follows the point even during a gesture, when hover stays unchanged.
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
        // Each view gets a fresh event with the position in its parent's coordinates, so one
        // view's changes to the event never reach the next.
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

// Turns the wheel at the platform's current mouse location, taken as a window point; without a
// location nothing is sent and false is returned.
bool CFrame::dispatchWheel(double deltaX, double deltaY, CButtonState modifiers)
{
    CPoint where;
    if (!getCurrentMouseLocation(where))
        return false;
    return mouseWheel(where, deltaX, deltaY, modifiers);
}

// Calls handler on each attached hovered view from innermost outwards until one returns a result
// that does not pass on. It returns that result, or the last one when all pass on, or
// kMouseEventNotHandled when no attached view is hovered. It works on a copy because a handler may
// change the hover path.
CMouseEventResult CFrame::bubbleAlongHover(const CPoint& where, MouseHandler handler,
                                           const CButtonState& buttons)
{
    CMouseEventResult result = kMouseEventNotHandled;
    const std::vector<SharedPointer<CView>> path = hoverPath_;
    for (size_t i = path.size(); i-- > 0;) {
        CView* view = path[i].get();
        if (!view->isAttached())
            continue;
        CPoint p = inParentOf(view, where);
        result = (view->*handler)(p, buttons);
        if (!passesOn(result))
            break;
    }
    return result;
}

// Keyboard hooks see the key first, from a copy of the list, and a hook answering 1 ends the
// event. Otherwise the key goes to the focus view, or to the modal view when nothing has focus,
// and then up through its parents. It stops before the frame or at the first view that answers 1.
bool CFrame::dispatchKey(VstKeyCode& key, bool down)
{
    EventScope scope(*this);
    const std::vector<IKeyboardHook*> hooks = keyboardHooks_;
    for (IKeyboardHook* hook : hooks)
        if ((down ? hook->onKeyDown(key, this) : hook->onKeyUp(key, this)) == 1)
            return true;
    bool used = false;
    SharedPointer<CView> view = focusView_ ? focusView_ : modalView_;
    for (CView* v = view.get(); v != nullptr && v != this && !used; v = v->getParentView())
        used = (down ? v->onKeyDown(key) : v->onKeyUp(key)) == 1;
    return used;
}

bool CFrame::dispatchKeyDown(VstKeyCode& key)
{
    return dispatchKey(key, true);
}

bool CFrame::dispatchKeyUp(VstKeyCode& key)
{
    return dispatchKey(key, false);
}

// Walks down like pathAt, but with plain rectangle containment instead of hitTest, without
// checking the root's mouse-enabled flag, and with the frame itself in the path when it is the
// root, so the frame can be a target too. The innermost view on the path that returns a drop
// target wins, together with that view; when there is none, DropHit is empty.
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
    // Ends any drag still in progress first, so an enter repeated without a leave still sends the
    // old target its onDragLeave.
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
    // Staying over the same target sends a move. Reaching a different one, or none, leaves the old
    // target and enters the new one, returning the new target's answer.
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
    // The state is cleared before onDragLeave runs, so a re-entrant drag call sees no target, and
    // the locals keep both objects alive for the call.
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
    // The target is first brought up to date as in dragMove, since the drop point may differ from
    // the last move. The drag state is then cleared and the drop offered, so a later dragLeave
    // finds nothing to leave. The result is false when no target is under the point.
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
