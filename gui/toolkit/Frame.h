#pragma once
// CFrame: the root container of an editor window. It owns the native window (through a
// platform backend: headless or X11), routes mouse, wheel, keyboard and drag events to the
// views, keeps the modal view, the focus view and the cursor, and applies the zoom: the frame's
// views always work in unzoomed coordinates while the window is zoom times larger.
//
// Mouse routing: a mouse down goes to the topmost visible, mouse-enabled view under the point,
// depth first; a view that answers kMouseEventNotImplemented or kMouseEventNotHandled passes it
// on to the views below it and then to its container. A view answering kMouseEventHandled
// becomes the mouse-down view and receives the moves and the mouse up of that gesture. Other
// moves, mouse ups and wheel turns go to the deepest view under the mouse and bubble up
// through its containers until one handles them. While a modal view is shown only it (and its
// children) receive events.
//
// Thread: MT only.
#include "gui/toolkit/DragAndDrop.h"
#include "gui/toolkit/ViewContainer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bf {

class IPlatformFrame;
class IPlatformFrameCallback;
class IPlatformRunLoop;

enum CKnobMode
{
    kCircularMode = 0,
    kRelativCircularMode,
    kLinearMode,
};

// What the editor that owns a frame offers its controls: the gesture brackets (called with the
// control's tag) and the host's knob mode.
class VSTGUIEditorInterface
{
public:
    virtual ~VSTGUIEditorInterface() = default;
    virtual void beginEdit(int32_t index) {}
    virtual void endEdit(int32_t index) {}
    virtual int32_t getKnobMode() const { return kCircularMode; }
};

// Sees every key before the focus view. Return 1 when the key was used, -1 otherwise.
class IKeyboardHook
{
public:
    virtual ~IKeyboardHook() = default;
    virtual int32_t onKeyDown(const VstKeyCode& key, CFrame* frame) = 0;
    virtual int32_t onKeyUp(const VstKeyCode& key, CFrame* frame) = 0;
};

// Sees every new mouse down (window point converted to the frame's view coordinates) before
// any view, also while a modal view is shown. Answering kMouseEventHandled consumes the click;
// any other answer lets it go on to the views. Pop-up lists use it to close on clicks outside.
class IMouseObserver
{
public:
    virtual ~IMouseObserver() = default;
    virtual CMouseEventResult onMouseDown(CFrame* frame, const CPoint& where,
                                          const CButtonState& buttons) = 0;
};

class IFocusViewObserver
{
public:
    virtual ~IFocusViewObserver() = default;
    virtual void onFocusViewChanged(CFrame* frame, CView* newFocus, CView* oldFocus) = 0;
};

enum class PlatformType
{
    kHeadless,          // renders into an image; events are injected (HeadlessFrame)
    kX11EmbedWindowID,  // a child window of an X11 window id
    kHWND,              // a child window of a Win32 HWND
};

struct PlatformFrameConfig
{
    // The event loop of the X11 backend; required there.
    IPlatformRunLoop* runLoop = nullptr;
};

class CFrame final : public CViewContainer
{
public:
    // `size` is the unzoomed editor area; its top-left should be 0, 0.
    CFrame(const CRect& size, VSTGUIEditorInterface* editor);

    // Creates the native window: for X11, `parent` is the parent window id (cast to a pointer)
    // and config->runLoop must be set. False when the window cannot be made.
    bool open(void* parent, PlatformType type = PlatformType::kX11EmbedWindowID,
              const PlatformFrameConfig* config = nullptr);
    bool isOpen() const { return platform_ != nullptr; }
    // Destroys the window, removes (and forgets) every view and drops the creator's reference.
    void close();

    VSTGUIEditorInterface* getEditor() const { return editor_; }
    IPlatformFrame* getPlatformFrame() const { return platform_.get(); }

    // --- zoom: window pixels = view coordinates × zoom
    bool setZoom(double zoom);
    double getZoom() const { return zoom_; }
    CGraphicsTransform getTransform() const;
    // Gives the window a size of its own choosing (a host's); the zoom stays. Sizes are
    // clamped to at least 1 × 1.
    void setWindowSize(int32_t width, int32_t height);
    CPoint getWindowSize() const { return windowSize_; }

    // --- mouse and cursor
    // The mouse position in window pixels (apply getTransform().inverse() for view
    // coordinates). False when the frame is not open.
    bool getCurrentMouseLocation(CPoint& where) const;
    CButtonState getCurrentMouseButtons() const;
    void setCursor(CCursorType type);
    CCursorType getCursor() const { return cursor_; }
    CView* getMouseDownView() const { return mouseDownView_.get(); }

    // --- modal view, focus, keyboard
    // Shows `view` above everything as the only view that receives events; the frame keeps a
    // reference while it is shown. Null ends the modal view. False when another modal view is
    // already shown.
    bool setModalView(CView* view);
    CView* getModalView() const { return modalView_.get(); }
    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView_.get(); }
    void registerFocusViewObserver(IFocusViewObserver* observer);
    void unregisterFocusViewObserver(IFocusViewObserver* observer);
    void registerKeyboardHook(IKeyboardHook* hook);
    void unregisterKeyboardHook(IKeyboardHook* hook);
    void registerMouseObserver(IMouseObserver* observer);
    void unregisterMouseObserver(IMouseObserver* observer);

    // --- work deferred to the end of the current event
    bool inEventProcessing() const { return eventDepth_ > 0; }
    // Runs `work` when the current event has been handled (at once outside event handling).
    void doAfterEventProcessing(std::function<void()> work);

    // --- services of the platform
    // Starts a system drag of `source` (over the frame's own views it is a drag onto them).
    // `done`, when given, learns the result exactly once: at once when no drag can start (not
    // open, another drag of this frame still running: kDragError), else when the drag ends,
    // which may be after this returns. The view that had the mouse down then gets its mouse up
    // (or, when a button is down again by then, a cancel: the press starts a new gesture).
    void doDrag(IDataPackage* source, DragEndedCallback done = {});
    // A drag started here has not ended yet (it may be waiting for its target).
    bool isDragging() const { return dragging_; }
    // Opens a web address or a file with the desktop's handler; false when the target is
    // refused (isOpenableTarget) or the opener cannot start.
    bool openUrl(const std::string& target);
    // Puts `text` (UTF-8) on the system clipboard; false when the frame is not open or the
    // system refused.
    bool setClipboardText(const std::string& text);

    // --- input forwarded by a host (keys and wheel of the plug-in view interface)
    bool dispatchKeyDown(VstKeyCode& key);
    bool dispatchKeyUp(VstKeyCode& key);
    // A wheel turn at the current mouse position.
    bool dispatchWheel(double deltaX, double deltaY, CButtonState modifiers);

    // --- CView / CViewContainer
    void invalidRect(const CRect& rect) override;
    void invalidChildRect(const CRect& rect) override;
    CPoint& localToFrame(CPoint& point) const override { return point; }
    CPoint& frameToLocal(CPoint& point) const override { return point; }
    bool removeView(CView* view, bool withForget = true) override;
    bool removeAll(bool withForget = true) override;

    // Called by views leaving the hierarchy so the frame drops its pointers to them.
    void onViewRemoved(CView* view);

    // The platform backends' side of the frame.
    IPlatformFrameCallback* platformCallback() const { return callback_.get(); }

private:
    // Keyboard hooks first, then the focus (or modal) view and its parents.
    bool dispatchKey(VstKeyCode& key, bool down);
    // A mouse event without a gesture: the deepest hovered view first, then its containers
    // while they pass it on.
    using MouseHandler = CMouseEventResult (CView::*)(CPoint&, const CButtonState&);
    CMouseEventResult bubbleAlongHover(const CPoint& where, MouseHandler handler,
                                       const CButtonState& buttons);
    class Callback;
    class EventScope;
    friend class Callback;
    ~CFrame() override;

    CPoint toView(const CPoint& windowPoint) const;
    CView* eventRoot() const;
    void endEvent();
    void dragEnded(const SharedPointer<CView>& view);
    void cancelMouseDownView();
    void updateHover(const CPoint& where, const CButtonState& buttons);
    void clearHover(const CButtonState& buttons);
    CMouseEventResult routeMouseDown(CView* view, const CPoint& where, const CButtonState& buttons);
    std::vector<SharedPointer<CView>> pathAt(const CPoint& where) const;
    void setWindowSizeInternal(int32_t width, int32_t height);

    // event entry points (window pixels)
    CMouseEventResult mouseDown(CPoint windowPoint, CButtonState buttons);
    CMouseEventResult mouseUp(CPoint windowPoint, CButtonState buttons);
    CMouseEventResult mouseMoved(CPoint windowPoint, CButtonState buttons);
    void mouseExited(CButtonState buttons);
    void mouseCancel();
    bool mouseWheel(CPoint windowPoint, double deltaX, double deltaY, CButtonState modifiers);
    void drawWindowRect(CDrawContext* context, const CRect& windowRect);
    DragOperation dragEnter(IDataPackage* drag, CPoint windowPoint, CButtonState modifiers);
    DragOperation dragMove(IDataPackage* drag, CPoint windowPoint, CButtonState modifiers);
    void dragLeave(IDataPackage* drag, CPoint windowPoint, CButtonState modifiers);
    bool drop(IDataPackage* drag, CPoint windowPoint, CButtonState modifiers);
    struct DropHit;
    DropHit findDropTarget(const CPoint& where) const;

    VSTGUIEditorInterface* editor_;
    std::unique_ptr<IPlatformFrameCallback> callback_;
    std::unique_ptr<IPlatformFrame> platform_;
    double zoom_ = 1.0;
    CPoint windowSize_;
    CCursorType cursor_ = kCursorDefault;
    SharedPointer<CView> modalView_;
    SharedPointer<CView> focusView_;
    SharedPointer<CView> mouseDownView_;
    bool dragging_ = false;
    std::vector<SharedPointer<CView>> hoverPath_;
    SharedPointer<CView> dropView_;
    SharedPointer<IDropTarget> dropTarget_;
    std::vector<IFocusViewObserver*> focusObservers_;
    std::vector<IKeyboardHook*> keyboardHooks_;
    std::vector<IMouseObserver*> mouseObservers_;
    std::vector<std::function<void()>> afterEvent_;
    int32_t eventDepth_ = 0;
    bool closing_ = false;
};

}  // namespace bf
