#pragma once
// viewhost's top-level X11 window: the parent of the plug-in's view, the view's IPlugFrame
// (resize requests, and the run loop it hands out), and screenshots of what it shows.
#include "pluginterfaces/gui/iplugview.h"
#include "tools/viewhost/HostRunLoop.h"

#include <functional>
#include <string>
#include <xcb/xcb.h>

namespace bf::viewhost {

class HostWindow final : public Steinberg::IPlugFrame
{
public:
    // Connects to $DISPLAY; check ok() afterwards.
    HostWindow(HostRunLoop& loop, int width, int height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool ok() const { return window_ != 0; }
    xcb_connection_t* connection() const { return connection_; }
    // Gets the events of the host's connection (other windows of the host).
    std::function<void(const xcb_generic_event_t*)> onEvent;
    // Told the window's new size after the view asked for one.
    std::function<void(int width, int height)> onResized;
    xcb_window_t window() const { return window_; }
    void* parentHandle() const;

    // IPlugFrame: resizes this window and tells the view its new size.
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view,
                                             Steinberg::ViewRect* newSize) override;
    // Answers IPlugFrame and the run loop (Linux::IRunLoop).
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    struct Child
    {
        xcb_window_t window = 0;
        int width = 0;
        int height = 0;
        bool viewable = false;
    };
    // The first child window (the plug-in's), if any.
    Child child() const;
    // A left click (press and release) sent to the plug-in's window at window pixel x, y.
    bool click(int x, int y) const;
    // A left-button drag: press at x, y, moves with the button held, release at toX, toY.
    bool drag(int x, int y, int toX, int toY) const;
    // Writes what the window shows as a PNG file.
    bool screenshot(const std::string& path) const;
    int resizeRequests() const { return resizeRequests_; }

private:
    // One left-button press or release (`type`) at x, y of `target`, with the button `state`.
    void sendButton(uint32_t target, uint8_t type, int x, int y, uint16_t state) const;
    HostRunLoop& loop_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    int width_;
    int height_;
    int resizeRequests_ = 0;
};

// Writes what `window` (a 24-bit window, `width` × `height`) shows as a PNG file.
bool writeWindowPng(xcb_connection_t* connection, xcb_window_t window, int width, int height,
                    const std::string& path);

}  // namespace bf::viewhost
