/*
 * Interns the atoms of X11Atoms and sends two kinds of synthetic events. intern sends every
 * request before reading any reply, so the requests share one round trip. Each reply is written to
 * its field through the pointer in its table entry. sendClientMessage and sendSelectionNotify fill
 * a zeroed event and send it with xcb_send_event, with no event mask; neither flushes the
 * connection.
 */
#include "gui/toolkit/x11/X11Atoms.h"

#include <cstdlib>
#include <cstring>

namespace bf {

bool X11Atoms::intern(xcb_connection_t* connection)
{
    struct Entry
    {
        const char* name;
        xcb_atom_t* atom;
    };
    // Each name is paired with the field it fills; a new atom needs both a field and an entry
    // here.
    const Entry entries[] = {
        {"_XEMBED_INFO", &xembedInfo},     {"XdndAware", &xdndAware},
        {"XdndSelection", &xdndSelection}, {"XdndEnter", &xdndEnter},
        {"XdndPosition", &xdndPosition},   {"XdndStatus", &xdndStatus},
        {"XdndLeave", &xdndLeave},         {"XdndDrop", &xdndDrop},
        {"XdndFinished", &xdndFinished},   {"XdndActionCopy", &xdndActionCopy},
        {"XdndTypeList", &xdndTypeList},   {"XdndProxy", &xdndProxy},
        {"text/uri-list", &uriList},       {"text/plain", &textPlain},
        {"UTF8_STRING", &utf8String},      {"TARGETS", &targets},
        {"CLIPBOARD", &clipboard},         {"text/plain;charset=utf-8", &textPlainUtf8},
    };
    constexpr size_t count = sizeof entries / sizeof entries[0];
    xcb_intern_atom_cookie_t cookies[count];
    for (size_t i = 0; i < count; ++i)
        cookies[i] = xcb_intern_atom(
            connection, 0, static_cast<uint16_t>(std::strlen(entries[i].name)), entries[i].name);
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        // A missing reply leaves its field at XCB_ATOM_NONE and makes the result false, but the
        // remaining replies are still read, so no cookie is left unread.
        if (reply == nullptr) {
            ok = false;
            continue;
        }
        *entries[i].atom = reply->atom;
        std::free(reply);
    }
    return ok;
}

void sendClientMessage(xcb_connection_t* connection, xcb_window_t destination, xcb_window_t window,
                       xcb_atom_t type, const uint32_t (&data)[5])
{
    xcb_client_message_event_t event;
    // Zeroing first leaves the unused bytes of the fixed-size event at zero.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    // `data` is a reference to an array, so sizeof gives all five words (20 bytes).
    std::memcpy(event.data.data32, data, sizeof data);
    // With no event mask, the X server delivers the event to the client that created
    // `destination`.
    xcb_send_event(connection, 0, destination, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
}

void sendSelectionNotify(xcb_connection_t* connection, const xcb_selection_request_event_t& request,
                         xcb_atom_t property)
{
    xcb_selection_notify_event_t notify;
    std::memset(&notify, 0, sizeof notify);
    notify.response_type = XCB_SELECTION_NOTIFY;
    // The notify echoes the request's time, selection and target so the requestor can match it to
    // its request.
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
}

}  // namespace bf
