#pragma once
// The XDND drag source of the X11 backend: offers the drag's files as text/uri-list (and their
// paths as plain text) to the window under the pointer, following the XDND protocol (versions
// 3 to 5, with XdndProxy). Over the frame's own window the drag is delivered to the frame's
// drop targets instead.
//
// The drag runs on the frame's events: start() grabs the pointer and returns at once, and the
// frame hands every later event to handle() and calls tick() from its timer, so the host's
// loop (and a drop target it serves on the same thread) goes on while the drag lasts. Nothing
// here waits for another X client; only requests the X server itself answers are made
// synchronously.
//
// Thread: MT only (the run loop's thread).
#include "gui/toolkit/DragAndDrop.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace bf {

class X11Frame;

class XdndDragSource
{
public:
    using Clock = std::chrono::steady_clock;

    // How long the source waits for a target's answers.
    static constexpr auto kStatusTimeout = std::chrono::seconds(1);
    static constexpr auto kFinishTimeout = std::chrono::seconds(8);
    // A drag whose button is never released ends after this.
    static constexpr auto kDragTimeout = std::chrono::seconds(120);

    // Grabs the pointer (and, where it can, the keyboard, for Escape) and starts the drag.
    // Null when `source` holds nothing to offer (`failure` = kDragRefused) or the pointer
    // could not be grabbed (kDragError).
    static std::unique_ptr<XdndDragSource> start(X11Frame& frame, IDataPackage* source,
                                                 DragResult& failure);
    ~XdndDragSource();
    XdndDragSource(const XdndDragSource&) = delete;
    XdndDragSource& operator=(const XdndDragSource&) = delete;

    // Takes an event that belongs to the drag; false for events the frame handles as usual.
    bool handle(const xcb_generic_event_t* event);
    // Ends waits that ran out of time.
    void tick(Clock::time_point now);
    // Ends the drag at once with `result` (the window closing, a broken connection).
    void cancel(DragResult result);
    bool ended() const { return state_ == State::Ended; }
    DragResult result() const { return result_; }

private:
    enum class State
    {
        Dragging,        // the button is held; the pointer is grabbed
        AwaitingStatus,  // released over a target that has not answered the last position
        AwaitingFinish,  // dropped; the target reads the data and says when it is done
        Ended,
    };

    XdndDragSource(X11Frame& frame, IDataPackage* source);
    bool grab();
    void ungrab();
    void send(xcb_atom_t type, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4);
    void motion(int16_t rootX, int16_t rootY, uint32_t time);
    void release(uint32_t time);
    void enterTarget(xcb_window_t window, xcb_window_t proxy, uint32_t version);
    void leaveTarget();
    void sendPosition();
    void drop();
    void end(DragResult result);
    bool insideOwnWindow(int16_t rootX, int16_t rootY, CPoint& local);
    // The XDND-aware window under the root position, its proxy (or itself) and its version.
    xcb_window_t findTarget(int16_t rootX, int16_t rootY, xcb_window_t& proxy, uint32_t& version);
    uint32_t awareVersion(xcb_window_t window);
    xcb_window_t proxyOf(xcb_window_t window);
    void answerSelection(const xcb_selection_request_event_t* request);
    void onClientMessage(const xcb_client_message_event_t* e);
    // Watches (or stops watching) the target's window for its destruction.
    void watchTarget(bool on);

    X11Frame& frame_;
    xcb_connection_t* c_;
    SharedPointer<IDataPackage> source_;
    std::string uris_;
    std::string text_;
    std::vector<xcb_atom_t> types_;

    State state_ = State::Dragging;
    DragResult result_ = kDragRefused;
    bool pointerGrabbed_ = false;
    bool keyboardGrabbed_ = false;
    Clock::time_point deadline_;

    xcb_window_t target_ = XCB_NONE;  // the window the drag is over
    xcb_window_t proxy_ = XCB_NONE;   // where its messages go (the target itself without a proxy)
    bool watching_ = false;
    uint32_t version_ = 0;
    bool accepted_ = false;
    bool waitingStatus_ = false;
    bool positionPending_ = false;
    int16_t rootX_ = 0;
    int16_t rootY_ = 0;
    uint32_t time_ = XCB_CURRENT_TIME;

    bool internal_ = false;  // over the frame's own window
    DragOperation internalOperation_ = DragOperation::None;
    CPoint internalPoint_;
    CButtonState modifiers_;
};

// "file://" URIs, one per line with CR LF, for every file path of `source`, percent-encoded.
std::string uriListOf(IDataPackage* source);

}  // namespace bf
