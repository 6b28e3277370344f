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
    const Entry entries[] = {
        {"_XEMBED_INFO", &xembedInfo},
        {"XdndAware", &xdndAware},
        {"XdndSelection", &xdndSelection},
        {"XdndEnter", &xdndEnter},
        {"XdndPosition", &xdndPosition},
        {"XdndStatus", &xdndStatus},
        {"XdndLeave", &xdndLeave},
        {"XdndDrop", &xdndDrop},
        {"XdndFinished", &xdndFinished},
        {"XdndActionCopy", &xdndActionCopy},
        {"XdndTypeList", &xdndTypeList},
        {"text/uri-list", &uriList},
        {"text/plain", &textPlain},
        {"UTF8_STRING", &utf8String},
        {"TARGETS", &targets},
        {"CLIPBOARD", &clipboard},
        {"text/plain;charset=utf-8", &textPlainUtf8},
    };
    constexpr size_t count = sizeof entries / sizeof entries[0];
    xcb_intern_atom_cookie_t cookies[count];
    for (size_t i = 0; i < count; ++i)
        cookies[i] = xcb_intern_atom(
            connection, 0, static_cast<uint16_t>(std::strlen(entries[i].name)), entries[i].name);
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        if (reply == nullptr) {
            ok = false;
            continue;
        }
        *entries[i].atom = reply->atom;
        std::free(reply);
    }
    return ok;
}

}  // namespace bf
