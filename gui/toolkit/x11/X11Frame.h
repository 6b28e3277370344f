#pragma once
// The X11 window backend: an xcb child window of the host's window, drawn with Cairo into a
// backing image whose changed parts are sent to the window with PutImage (no Cairo surface on
// the X connection, so a dying connection can never take Cairo down with it). Events and
// timers are served by an IPlatformRunLoop.
//
// The window is created unmapped, with an _XEMBED_INFO property (version 0, flags 0) for
// hosts that embed by the XEmbed protocol; after the first paint the property's
// XEMBED_MAPPED flag is set and the window is mapped. A broken X connection is noticed at the
// next event or timer tick: from then on the backend does nothing (and never crashes the
// host).
//
// Thread: MT only (the run loop's thread).
#include "gui/toolkit/platform/PlatformFrame.h"
#include "gui/toolkit/x11/X11Atoms.h"
#include "gui/toolkit/x11/X11Keyboard.h"

#include <cairo.h>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace bf {

class FileDialogRunner;
class XdndDragSource;

class X11Frame final : public IPlatformFrame
{
public:
    // Null when there is no display, the parent window does not exist or the run loop refuses
    // the connection's file descriptor.
    static std::unique_ptr<X11Frame> create(IPlatformFrameCallback* callback, int32_t width,
                                            int32_t height, uint32_t parent,
                                            IPlatformRunLoop* runLoop);
    ~X11Frame() override;

    // IPlatformFrame
    PlatformType getPlatformType() const override { return PlatformType::kX11EmbedWindowID; }
    void* getNativeHandle() const override;
    void setSize(int32_t width, int32_t height) override;
    void invalidRect(const CRect& windowRect) override;
    bool getCurrentMousePosition(CPoint& where) const override;
    CButtonState getCurrentMouseButtons() const override;
    void setCursor(CCursorType type) override;
    // Starts an XDND drag that runs on the frame's events; `done` is called from the run loop
    // when it ends (at once when it cannot start or another drag still runs).
    void doDrag(IDataPackage* source, DragEndedCallback done) override;
    void cancelDrag() override;
    std::unique_ptr<IPlatformTimer> startTimer(uint32_t intervalMs,
                                               std::function<void()> callback) override;
    bool runFileSelector(const FileSelectorRequest& request, bool modal,
                         std::function<void(std::vector<std::string>)> done) override;
    bool openUrl(const std::string& target) override;
    // Owns the CLIPBOARD selection and serves `text` as UTF8_STRING, text/plain;charset=utf-8,
    // text/plain and STRING until another client takes the selection (SelectionClear).
    bool setClipboardText(const std::string& text) override;

    // For the drag source.
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t window() const { return window_; }
    xcb_window_t root() const { return root_; }
    const X11Atoms& atoms() const { return atoms_; }
    IPlatformFrameCallback* callback() const { return callback_; }
    const X11Keyboard& keyboard() const { return keyboard_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    xcb_cursor_t cursorFor(CCursorType type);
    // Handles one event: the running drag's first, then painting, input, resizing.
    void handleEvent(const xcb_generic_event_t* event);
    // Paints the invalid area and copies it to the window.
    void paint();
    bool broken() const { return broken_; }
    // Notes a broken connection and stops listening to it.
    void markBroken();

private:
    struct LoopState;
    class TimerHandle;

    X11Frame(IPlatformFrameCallback* callback, IPlatformRunLoop* runLoop);
    bool init(int32_t width, int32_t height, uint32_t parent);
    void onReadable();
    void onTick();
    void resizeBacking(int32_t width, int32_t height);
    void copyToWindow(cairo_region_t* region);
    void mapWhenReady();
    CButtonState buttonsOf(uint16_t state) const;
    void answerClipboard(const xcb_selection_request_event_t* request);
    // Tells the ended drag's callback its result (the drag object is gone by then).
    void finishDrag();

    IPlatformFrameCallback* callback_;
    std::shared_ptr<LoopState> loop_;
    std::shared_ptr<bool> alive_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_window_t root_ = 0;
    xcb_visualtype_t* visual_ = nullptr;
    X11Atoms atoms_;
    X11Keyboard keyboard_;
    cairo_surface_t* backing_ = nullptr;
    uint32_t gc_ = 0;
    uint8_t depth_ = 0;
    bool swapBytes_ = false;  // the server wants the other byte order
    bool canPut_ = false;     // the window's pixel format takes the backing image as it is
    size_t maxRequestBytes_ = 0;
    std::vector<uint8_t> upload_;
    cairo_region_t* invalid_ = nullptr;
    cairo_region_t* exposed_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    uint64_t fdId_ = 0;
    uint64_t tickId_ = 0;
    bool mapped_ = false;
    bool broken_ = false;
    bool windowDestroyed_ = false;
    CPoint lastPosition_;
    uint16_t lastState_ = 0;
    uint32_t lastClickTime_ = 0;
    uint8_t lastClickButton_ = 0;
    CPoint lastClickPosition_;
    uint32_t cursorFont_ = 0;
    std::map<int, xcb_cursor_t> cursors_;
    std::vector<std::unique_ptr<FileDialogRunner>> dialogs_;
    std::unique_ptr<XdndDragSource> drag_;
    DragEndedCallback dragDone_;
    std::string clipboard_;
    bool ownsClipboard_ = false;
    uint32_t lastEventTime_ = XCB_CURRENT_TIME;
};

}  // namespace bf
