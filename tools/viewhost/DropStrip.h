#pragma once
// viewhost's track: a window of the host's own, below the plug-in's, that takes MIDI files
// dragged onto it (as a DAW's track does) and lists each one with its name and length. It is
// served by the host's loop, on the same thread as the plug-in's view.
#include "tools/viewhost/HostRunLoop.h"
#include "tools/viewhost/XdndTarget.h"

#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace bf::viewhost {

class DropStrip
{
public:
    static constexpr int kHeight = 110;

    // A window of `connection` at x, y (root coordinates), `width` wide.
    DropStrip(xcb_connection_t* connection, int x, int y, int width);
    ~DropStrip();
    DropStrip(const DropStrip&) = delete;
    DropStrip& operator=(const DropStrip&) = delete;

    // Moves the strip to x, y (root coordinates) and makes it `width` wide.
    void place(int x, int y, int width);
    // Takes the host connection's events that belong to the strip.
    void handle(const xcb_generic_event_t* event);
    // Writes what the strip shows as a PNG file.
    bool screenshot(const std::string& path) const;
    // The host's loop: each drop is reported with the longest gap between its turns since the
    // drag entered the strip.
    void setLoop(HostRunLoop* loop);

private:
    void draw();

    xcb_connection_t* c_;
    xcb_window_t window_ = 0;
    uint32_t gc_ = 0;
    uint8_t depth_ = 0;
    int width_;
    std::unique_ptr<XdndTarget> target_;
    HostRunLoop* loop_ = nullptr;
};

}  // namespace bf::viewhost
