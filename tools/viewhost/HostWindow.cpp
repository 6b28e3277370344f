/*
 * Opens an X connection, creates and maps a top-level window of the given size, and registers the
 * connection's descriptor with the host run loop, so that queued X events are drained and passed
 * to onEvent. As the view's IPlugFrame, resizeView resizes the X window, reports the size to
 * onResized and then to the view, and queryInterface hands the run loop out to the plug-in.
 * child() asks the server for the first child window (the embedded view), and click and drag
 * synthesise button and motion events into it. screenshot and writeWindowPng fetch the window's
 * pixels and save them as a PNG through Cairo.
 */
#include "tools/viewhost/HostWindow.h"

#include <cairo.h>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Steinberg;

namespace bf::viewhost {

HostWindow::HostWindow(HostRunLoop& loop, int width, int height)
    : loop_(loop), width_(width), height_(height)
{
    // The screen of $DISPLAY is written to screenNumber. On a connection error the constructor
    // returns with window_ still 0, so ok() is false, and the destructor still disconnects.
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_))
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Walks the roots to the display's screen. If there are fewer screens, it.rem becomes 0 and
    // the constructor returns without a window.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return;
    xcb_screen_t* screen = it.data;
    window_ = xcb_generate_id(connection_);
    // Values go in the bit order of the mask: back pixel first, then the event mask.
    // STRUCTURE_NOTIFY makes configure and map events of this window arrive.
    const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char title[] = "Boomforge viewhost";
    // sizeof title - 1 leaves out the terminating NUL.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, sizeof title - 1, title);
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);
    // The lambda drains every queued event, not just one, because xcb may buffer several from one
    // read and the descriptor does not become readable again for events already buffered. Each
    // event is freed right after onEvent, so a handler must not keep the pointer.
    loop_.watch(xcb_get_file_descriptor(connection_), [this] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if (onEvent)
                onEvent(event);
            std::free(event);
        }
    });
}

HostWindow::~HostWindow()
{
    // window_ is 0 when creation was skipped, and then there is nothing to destroy.
    if (window_ != 0)
        xcb_destroy_window(connection_, window_);
    xcb_flush(connection_);
    xcb_disconnect(connection_);
}

void* HostWindow::parentHandle() const
{
    // The X window ID is carried in a pointer, the form an X11EmbedWindowID parent handle takes.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window_));
}

tresult PLUGIN_API HostWindow::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    // FUnknown is answered with the IPlugFrame pointer, the class's only base.
    if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid) ||
        FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
        *obj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid)) {
        *obj = static_cast<Linux::IRunLoop*>(&loop_);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API HostWindow::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (view == nullptr || newSize == nullptr)
        return kInvalidArgument;
    // Counted before the resize, so every valid request counts, whatever the view's onSize
    // returns.
    ++resizeRequests_;
    width_ = newSize->getWidth();
    height_ = newSize->getHeight();
    const uint32_t size[] = {static_cast<uint32_t>(width_), static_cast<uint32_t>(height_)};
    // Width comes before height, matching the bit order of the mask.
    xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         size);
    xcb_flush(connection_);
    if (onResized)
        onResized(width_, height_);
    // The X window is resized and onResized has run before the view hears its new size, and the
    // view's result is returned.
    return view->onSize(newSize);
}

HostWindow::Child HostWindow::child() const
{
    Child result;
    // A blocking round trip. A null reply yields a default Child with window 0, which click and
    // drag treat as "no view".
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window_), nullptr);
    if (tree == nullptr)
        return result;
    if (xcb_query_tree_children_length(tree) > 0) {
        // Only the first child counts; any further children are ignored.
        result.window = xcb_query_tree_children(tree)[0];
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
            connection_, xcb_get_geometry(connection_, result.window), nullptr);
        if (geometry != nullptr) {
            result.width = geometry->width;
            result.height = geometry->height;
            std::free(geometry);
        }
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, result.window), nullptr);
        if (attributes != nullptr) {
            // VIEWABLE means the child and all its ancestors are mapped, not just the child
            // itself.
            result.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
        }
    }
    std::free(tree);
    return result;
}

void HostWindow::sendButton(uint32_t target, uint8_t type, int x, int y, uint16_t state) const
{
    xcb_button_press_event_t event{};
    event.response_type = type;
    // Detail 1 is the left button.
    event.detail = 1;
    event.time = XCB_CURRENT_TIME;
    // root is set to the host window, not the screen's root.
    event.root = window_;
    event.event = target;
    event.child = XCB_NONE;
    event.event_x = static_cast<int16_t>(x);
    event.event_y = static_cast<int16_t>(y);
    event.state = state;
    event.same_screen = 1;
    const uint32_t mask =
        type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE;
    // With propagate 0 the event is delivered only to clients that selected `mask` on `target`.
    xcb_send_event(connection_, 0, target, mask, reinterpret_cast<const char*>(&event));
}

bool HostWindow::click(int x, int y) const
{
    const Child target = child();
    if (target.window == 0)
        return false;
    sendButton(target.window, XCB_BUTTON_PRESS, x, y, 0);
    // Press and release are queued back to back with no motion between them, and one flush sends
    // both.
    sendButton(target.window, XCB_BUTTON_RELEASE, x, y, 0);
    xcb_flush(connection_);
    return true;
}

bool HostWindow::drag(int x, int y, int toX, int toY) const
{
    const Child target = child();
    if (target.window == 0)
        return false;
    // Every motion event reports button 1 held in its state, as during a real left drag.
    const auto motion = [&](int px, int py) {
        xcb_motion_notify_event_t event{};
        event.response_type = XCB_MOTION_NOTIFY;
        event.time = XCB_CURRENT_TIME;
        event.root = window_;
        event.event = target.window;
        event.child = XCB_NONE;
        event.event_x = static_cast<int16_t>(px);
        event.event_y = static_cast<int16_t>(py);
        event.state = XCB_BUTTON_MASK_1;
        event.same_screen = 1;
        xcb_send_event(connection_, 0, target.window, XCB_EVENT_MASK_POINTER_MOTION,
                       reinterpret_cast<const char*>(&event));
    };
    sendButton(target.window, XCB_BUTTON_PRESS, x, y, 0);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i)
        motion(x + (toX - x) * i / kSteps, y + (toY - y) * i / kSteps);
    // The state of a release lists the buttons held just before it, so button 1 is still set.
    sendButton(target.window, XCB_BUTTON_RELEASE, toX, toY, XCB_BUTTON_MASK_1);
    xcb_flush(connection_);
    return true;
}

bool HostWindow::screenshot(const std::string& path) const
{
    // Uses the last size from resizeView, or the constructor's size.
    return writeWindowPng(connection_, window_, width_, height_, path);
}

bool writeWindowPng(xcb_connection_t* connection, xcb_window_t window, int width, int height,
                    const std::string& path)
{
    // Plane mask ~0u takes all planes. A failed request returns null, and the function then
    // returns false.
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
        nullptr);
    if (image == nullptr)
        return false;
    const uint8_t* data = xcb_get_image_data(image);
    const int length = xcb_get_image_data_length(image);
    bool ok = false;
    // 24-bit windows come as 32 bits per pixel, rows without padding: Cairo's RGB24 layout.
    if (image->depth == 24 && length >= width * height * 4) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        unsigned char* pixels = cairo_image_surface_get_data(surface);
        // Cairo's stride may exceed width * 4, so the rows are copied one at a time.
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y)
            std::memcpy(pixels + y * stride, data + y * width * 4, width * 4);
        // Tells Cairo its pixel data was written directly.
        cairo_surface_mark_dirty(surface);
        ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
    }
    // Images of any other depth, or with too little data, return false and write no file.
    std::free(image);
    return ok;
}

}  // namespace bf::viewhost
