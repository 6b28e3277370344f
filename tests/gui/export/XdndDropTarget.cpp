// A drop target of another X client for the drag tests: a window that takes XDND drags of
// text/uri-list and writes what it received to a file.
//
//   xdnd_drop_target accept|refuse|vanish X Y OUTPUT
//
// accept: takes every drop and reads the URI list. refuse: answers every position with "no"
// and confirms a drop without taking it. vanish: closes its X connection (and exits) at the
// first position message, in the middle of the drag.
//
// OUTPUT gets "ready\n" once the window is mapped and XdndAware, then, after a drop,
// "types <the offered types>\n" and "uris <the received list>" (accept) or "refused\n". The
// program exits after a drop, after vanishing, or after 60 s.
#include "tests/gui/XcbPeer.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* c = nullptr;
xcb_window_t window = 0;

xcb_atom_t atom(const char* name)
{
    return bf::test::internAtom(c, name);
}

std::string atomName(xcb_atom_t a)
{
    xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr);
    std::string name;
    if (reply != nullptr)
        name.assign(xcb_get_atom_name_name(reply),
                    static_cast<size_t>(xcb_get_atom_name_name_length(reply)));
    std::free(reply);
    return name;
}

void send(xcb_window_t to, xcb_atom_t type, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4)
{
    bf::test::sendClientMessage(c, to, type, window, d1, d2, d3, d4);
    // A round trip: the server has handled the message before the program goes on (and
    // perhaps disconnects).
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void writeOutput(const char* path, const std::string& text, const char* mode)
{
    if (std::FILE* f = std::fopen(path, mode)) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    const std::string mode = argv[1];
    const bool accept = mode == "accept";
    const bool vanish = mode == "vanish";
    const char* output = argv[4];
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 3;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    window = xcb_generate_id(c);
    const uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(
        c, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<int16_t>(std::atoi(argv[2])),
        static_cast<int16_t>(std::atoi(argv[3])), 200, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        screen->root_visual, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    const uint32_t version = 5;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom("XdndAware"), XCB_ATOM_ATOM, 32, 1,
                        &version);
    xcb_map_window(c, window);
    xcb_get_geometry_reply_t* sync =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);  // a round trip
    std::free(sync);
    writeOutput(output, "ready\n", "w");

    const xcb_atom_t enter = atom("XdndEnter");
    const xcb_atom_t position = atom("XdndPosition");
    const xcb_atom_t status = atom("XdndStatus");
    const xcb_atom_t drop = atom("XdndDrop");
    const xcb_atom_t finished = atom("XdndFinished");
    const xcb_atom_t copy = atom("XdndActionCopy");
    const xcb_atom_t selection = atom("XdndSelection");
    const xcb_atom_t uriList = atom("text/uri-list");
    const xcb_atom_t property = atom("BF_DROPPED");

    std::string types;
    xcb_window_t source = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end && !xcb_connection_has_error(c)) {
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&p, 1, 20);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE) {
                auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
                source = m->data.data32[0];
                if (m->type == enter) {
                    types.clear();
                    for (int i = 2; i <= 4; ++i)
                        if (m->data.data32[i] != XCB_ATOM_NONE)
                            types += (types.empty() ? "" : " ") + atomName(m->data.data32[i]);
                } else if (m->type == position) {
                    if (vanish) {
                        std::free(event);
                        xcb_disconnect(c);
                        return 0;
                    }
                    send(source, status, accept ? 1 : 0, 0, 0,
                         accept ? copy : xcb_atom_t{XCB_ATOM_NONE});
                } else if (m->type == drop) {
                    if (!accept) {
                        send(source, finished, 0, XCB_ATOM_NONE, 0, 0);
                        writeOutput(output, "types " + types + "\nrefused\n", "a");
                        std::free(event);
                        xcb_disconnect(c);
                        return 0;
                    }
                    xcb_convert_selection(c, window, selection, uriList, property,
                                          m->data.data32[2]);
                    xcb_flush(c);
                }
            } else if (type == XCB_SELECTION_NOTIFY) {
                auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(event);
                std::string uris;
                if (n->property != XCB_NONE) {
                    xcb_get_property_reply_t* r = xcb_get_property_reply(
                        c, xcb_get_property(c, 1, window, n->property, XCB_ATOM_ANY, 0, 65536),
                        nullptr);
                    if (r != nullptr)
                        uris.assign(static_cast<const char*>(xcb_get_property_value(r)),
                                    static_cast<size_t>(xcb_get_property_value_length(r)));
                    std::free(r);
                }
                send(source, finished, uris.empty() ? 0 : 1,
                     uris.empty() ? xcb_atom_t{XCB_ATOM_NONE} : copy, 0, 0);
                writeOutput(output, "types " + types + "\nuris " + uris, "a");
                std::free(event);
                xcb_disconnect(c);
                return 0;
            }
            std::free(event);
        }
    }
    xcb_disconnect(c);
    return 1;
}
