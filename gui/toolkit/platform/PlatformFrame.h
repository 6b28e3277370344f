#pragma once
// The interface between CFrame and a native window backend (headless, X11, later Win32).
// Backends speak window pixels; CFrame converts to view coordinates with its zoom.
// Thread: MT only.
#include "gui/toolkit/DragAndDrop.h"
#include "gui/toolkit/Events.h"
#include "gui/toolkit/FileSelector.h"
#include "gui/toolkit/Frame.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bf {

class CDrawContext;

// Stops its timer when destroyed.
class IPlatformTimer
{
public:
    virtual ~IPlatformTimer() = default;
};

// What CFrame offers its backend.
class IPlatformFrameCallback
{
public:
    virtual ~IPlatformFrameCallback() = default;
    // Draw the window area `windowRect` (device pixels) into `context`, whose transform is the
    // identity and whose clip is `windowRect`.
    virtual void platformDrawRect(CDrawContext* context, const CRect& windowRect) = 0;
    virtual CMouseEventResult platformOnMouseDown(CPoint where, CButtonState buttons) = 0;
    virtual CMouseEventResult platformOnMouseUp(CPoint where, CButtonState buttons) = 0;
    virtual CMouseEventResult platformOnMouseMoved(CPoint where, CButtonState buttons) = 0;
    virtual void platformOnMouseExited(CButtonState buttons) = 0;
    // The window lost the pointer in the middle of a gesture.
    virtual void platformOnMouseCancel() = 0;
    // True when a view used the turn.
    virtual bool platformOnMouseWheel(CPoint where, double deltaX, double deltaY,
                                      CButtonState modifiers) = 0;
    virtual bool platformOnKeyDown(VstKeyCode& key) = 0;
    virtual bool platformOnKeyUp(VstKeyCode& key) = 0;
    virtual DragOperation platformOnDragEnter(IDataPackage* drag, CPoint where,
                                              CButtonState modifiers) = 0;
    virtual DragOperation platformOnDragMove(IDataPackage* drag, CPoint where,
                                             CButtonState modifiers) = 0;
    virtual void platformOnDragLeave(IDataPackage* drag, CPoint where, CButtonState modifiers) = 0;
    virtual bool platformOnDrop(IDataPackage* drag, CPoint where, CButtonState modifiers) = 0;
};

class IPlatformFrame
{
public:
    virtual ~IPlatformFrame() = default;

    virtual PlatformType getPlatformType() const = 0;
    // The native window (an X11 window id), or null.
    virtual void* getNativeHandle() const = 0;
    // Resizes the window (pixels, at least 1 × 1).
    virtual void setSize(int32_t width, int32_t height) = 0;
    // Asks for `windowRect` to be repainted.
    virtual void invalidRect(const CRect& windowRect) = 0;
    virtual bool getCurrentMousePosition(CPoint& where) const = 0;
    virtual CButtonState getCurrentMouseButtons() const = 0;
    virtual void setCursor(CCursorType type) = 0;
    // Starts a drag of `source`. `done` is called exactly once with the result: before this
    // returns where the system's drag runs to its end inside the call (Win32, headless) or
    // cannot start, otherwise later from the run loop (X11), after the pointer is let go.
    virtual void doDrag(IDataPackage* source, DragEndedCallback done) = 0;
    // Ends a running drag at once (the window closes); its callback gets kDragError.
    virtual void cancelDrag() {}
    // Calls `callback` every `intervalMs` until the returned object is destroyed; null when the
    // backend cannot run timers.
    virtual std::unique_ptr<IPlatformTimer> startTimer(uint32_t intervalMs,
                                                       std::function<void()> callback) = 0;
    // Shows a file selector. `done` gets the chosen paths (empty when cancelled). Modal: it has
    // been called when this returns. False when no selector could be shown (`done` is then
    // not called).
    virtual bool runFileSelector(const FileSelectorRequest& request, bool modal,
                                 std::function<void(std::vector<std::string>)> done) = 0;
    virtual bool openUrl(const std::string& target) = 0;
    // Offers `text` (UTF-8) on the system clipboard until another program takes it; false when
    // the backend has no clipboard or the system refused.
    virtual bool setClipboardText(const std::string& text) { return false; }
};

// Makes the backend for `type`; null when it cannot be created (no display, no run loop).
std::unique_ptr<IPlatformFrame> createPlatformFrame(PlatformType type,
                                                    IPlatformFrameCallback* callback, int32_t width,
                                                    int32_t height, void* parent,
                                                    const PlatformFrameConfig* config);

}  // namespace bf
