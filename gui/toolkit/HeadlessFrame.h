#pragma once
// The headless backend: a frame opened with PlatformType::kHeadless renders into an image and
// takes its input from code. Tests and benchmarks reach it with HeadlessFrame::of(frame).
//
// All positions are window pixels (view coordinates × zoom). Nothing is painted until render()
// is called; timers fire only from advanceTime().
//
// Thread: MT only.
#include "gui/toolkit/Color.h"
#include "gui/toolkit/DragAndDrop.h"
#include "gui/toolkit/Events.h"
#include "gui/toolkit/FileSelector.h"
#include "gui/toolkit/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bf {

class CFrame;

class HeadlessFrame
{
public:
    virtual ~HeadlessFrame() = default;

    // The headless backend of `frame`, or null (not open, or another backend).
    static HeadlessFrame* of(CFrame* frame);

    // --- painting
    // Paints every area invalidated since the last call; returns the painted rectangles.
    virtual std::vector<CRect> render() = 0;
    // Invalidates the whole window and paints it.
    virtual void renderAll() = 0;
    // The area waiting to be painted (bounding box; empty when nothing is pending).
    virtual CRect pendingRect() const = 0;
    virtual int32_t width() const = 0;
    virtual int32_t height() const = 0;
    virtual CColor pixel(int32_t x, int32_t y) const = 0;
    virtual bool writePng(const std::string& path) const = 0;
    // Number of render() calls that painted something.
    virtual int32_t paintCount() const = 0;

    // --- input
    virtual CMouseEventResult mouseDown(CPoint where, CButtonState buttons = kLButton) = 0;
    virtual CMouseEventResult mouseUp(CPoint where, CButtonState buttons = kLButton) = 0;
    virtual CMouseEventResult mouseMove(CPoint where, CButtonState buttons = 0) = 0;
    // Down and up at the same point.
    virtual void click(CPoint where, CButtonState buttons = kLButton) = 0;
    virtual void mouseExit() = 0;
    virtual void mouseCancel() = 0;
    // True when a view used the turn.
    virtual bool wheel(CPoint where, double deltaX, double deltaY, CButtonState modifiers = 0) = 0;
    virtual bool keyDown(VstKeyCode key) = 0;
    virtual bool keyUp(VstKeyCode key) = 0;
    // Moves the mouse without an event (what getCurrentMouseLocation reports).
    virtual void setMousePosition(CPoint where) = 0;
    virtual void setMouseButtons(CButtonState buttons) = 0;

    // --- drags coming into the frame
    virtual DragOperation dragEnter(IDataPackage* drag, CPoint where,
                                    CButtonState modifiers = 0) = 0;
    virtual DragOperation dragMove(IDataPackage* drag, CPoint where,
                                   CButtonState modifiers = 0) = 0;
    virtual void dragLeave(IDataPackage* drag, CPoint where, CButtonState modifiers = 0) = 0;
    virtual bool drop(IDataPackage* drag, CPoint where, CButtonState modifiers = 0) = 0;

    // --- what the frame asked of the system
    // Answers drags the frame starts (default: refused).
    virtual void setDragHandler(std::function<DragResult(IDataPackage*)> handler) = 0;
    // While on, a started drag stays running after the handler answered, as a system drag
    // does while the pointer is held, until endHeldDrag() ends it with the handler's answer
    // (or `result`). A drag started while one is held ends at once with kDragError.
    virtual void holdDrags(bool on) = 0;
    virtual bool endHeldDrag(std::optional<DragResult> result = std::nullopt) = 0;
    virtual bool dragHeld() const = 0;
    // Answers file selectors: return false to fail the selector, else fill the chosen paths
    // (default: fails).
    virtual void setFileSelectorHandler(
        std::function<bool(const FileSelectorRequest&, std::vector<std::string>&)> handler) = 0;
    virtual const std::vector<FileSelectorRequest>& fileSelectorRequests() const = 0;
    // Asynchronous selectors end at the next advanceTime().
    virtual const std::vector<std::string>& openedUrls() const = 0;
    virtual CCursorType cursor() const = 0;
    // The text last put on the clipboard (kept in memory; empty when none).
    virtual const std::string& clipboardText() const = 0;

    // --- time
    // Moves the clock forward, firing every timer that falls due, in time order.
    virtual void advanceTime(uint32_t ms) = 0;
    virtual uint64_t now() const = 0;
    virtual int32_t timerCount() const = 0;
};

}  // namespace bf
