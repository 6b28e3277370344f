#pragma once
// The X atoms the window backend uses, interned once per connection. Thread: MT only.
#include <xcb/xcb.h>

namespace bf {

struct X11Atoms
{
    xcb_atom_t xembedInfo = XCB_ATOM_NONE;
    xcb_atom_t xdndAware = XCB_ATOM_NONE;
    xcb_atom_t xdndSelection = XCB_ATOM_NONE;
    xcb_atom_t xdndEnter = XCB_ATOM_NONE;
    xcb_atom_t xdndPosition = XCB_ATOM_NONE;
    xcb_atom_t xdndStatus = XCB_ATOM_NONE;
    xcb_atom_t xdndLeave = XCB_ATOM_NONE;
    xcb_atom_t xdndDrop = XCB_ATOM_NONE;
    xcb_atom_t xdndFinished = XCB_ATOM_NONE;
    xcb_atom_t xdndActionCopy = XCB_ATOM_NONE;
    xcb_atom_t xdndTypeList = XCB_ATOM_NONE;
    xcb_atom_t xdndProxy = XCB_ATOM_NONE;
    xcb_atom_t uriList = XCB_ATOM_NONE;
    xcb_atom_t textPlain = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
    xcb_atom_t targets = XCB_ATOM_NONE;
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t textPlainUtf8 = XCB_ATOM_NONE;

    // Interns every atom (one round trip); false on connection errors.
    bool intern(xcb_connection_t* connection);
};

// Sends an XDND-style client message (format 32) of `type` to `destination`, naming `window` in
// the event and `data` as its five words (the first is the sender's window).
void sendClientMessage(xcb_connection_t* connection, xcb_window_t destination, xcb_window_t window,
                       xcb_atom_t type, const uint32_t (&data)[5]);

// Tells the requestor of a selection that its data is in `property` (XCB_NONE: refused).
void sendSelectionNotify(xcb_connection_t* connection, const xcb_selection_request_event_t& request,
                         xcb_atom_t property);

}  // namespace bf
