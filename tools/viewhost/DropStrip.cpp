/*
 * Shows the host's drop track as an X window of its own, drawn with Cairo into an image and copied
 * to the window with xcb_put_image. An XdndTarget owned by the strip takes the drags and keeps the
 * list of drops; its onChange and onDrop callbacks redraw the strip, and onDrop also prints one
 * line per drop on standard output. The host passes its connection's events to handle, which lets
 * the target take them first and redraws on exposure. Once setLoop has given a loop, entering a
 * drag resets the loop's gap measure and each drop's report adds the longest gap since.
 */
#include "tools/viewhost/DropStrip.h"

#include "tools/viewhost/HostWindow.h"

#include <algorithm>
#include <cairo.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace bf::viewhost {

namespace {

// Each listed drop takes 18 pixels; the list starts 30 pixels down, below the title line.
constexpr int kRowHeight = 18;
constexpr int kTop = 30;

}  // namespace

DropStrip::DropStrip(xcb_connection_t* connection, int x, int y, int width)
    : c_(connection), width_(width)
{
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    depth_ = screen->root_depth;
    window_ = xcb_generate_id(c_);
    // Values follow the order of the mask bits: background pixel, then event mask, which asks for
    // exposure events.
    const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), static_cast<uint16_t>(width), kHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char title[] = "Boomforge viewhost track";
    // The title goes into WM_NAME as an 8-bit string, without its terminating nul.
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    gc_ = xcb_generate_id(c_);
    xcb_create_gc(c_, gc_, window_, 0, nullptr);
    target_ = std::make_unique<XdndTarget>(c_, window_);
    target_->onChange = [this] { draw(); };
    target_->onDrop = [this](const XdndTarget::Drop& drop) {
        const std::string name = std::filesystem::path(drop.path).filename().string();
        std::printf("dropped %s: %d bars, %zu bytes, track \"%s\"", name.c_str(), drop.bars,
                    drop.bytes, drop.trackName.c_str());
        if (loop_ != nullptr)
            std::printf(", loop gap %.1f ms", loop_->longestGapMs());
        std::printf("\n");
        std::fflush(stdout);
        draw();
    };
    xcb_map_window(c_, window_);
    xcb_flush(c_);
}

DropStrip::~DropStrip()
{
    // The target is destroyed before the window it was made for.
    target_.reset();
    if (window_ != 0) {
        xcb_free_gc(c_, gc_);
        xcb_destroy_window(c_, window_);
        xcb_flush(c_);
    }
}

void DropStrip::place(int x, int y, int width)
{
    // Width is kept at least 1 so the Cairo surface and the image are never zero wide.
    width_ = std::max(width, 1);
    const uint32_t values[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                               static_cast<uint32_t>(width_)};
    xcb_configure_window(
        c_, window_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH, values);
    draw();
}

void DropStrip::setLoop(HostRunLoop* loop)
{
    loop_ = loop;
    // Set here rather than in the constructor because it needs the loop; a later call replaces the
    // handler.
    target_->onEnter = [this] {
        if (loop_ != nullptr)
            loop_->resetGap();
    };
}

void DropStrip::handle(const xcb_generic_event_t* event)
{
    if (target_->handle(event))
        return;
    // The top bit of response_type marks events sent by another client, so it is masked off before
    // comparing.
    if ((event->response_type & 0x7f) == XCB_EXPOSE &&
        reinterpret_cast<const xcb_expose_event_t*>(event)->window == window_)
        draw();
}

void DropStrip::draw()
{
    // 24-bit windows take Cairo's RGB24 pixels as they are.
    if (depth_ != 24)
        return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, kHeight);
    cairo_t* cr = cairo_create(surface);
    const bool hover = target_->hovering();
    cairo_set_source_rgb(cr, hover ? 0.16 : 0.11, hover ? 0.22 : 0.12, hover ? 0.16 : 0.13);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.35, 0.38, 0.42);
    cairo_rectangle(cr, 0.5, 0.5, width_ - 1, kHeight - 1);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 12);
    cairo_set_source_rgb(cr, 0.85, 0.87, 0.9);
    cairo_move_to(cr, 10, 18);
    cairo_show_text(cr, hover ? "MIDI track: release to drop" : "MIDI track: drop MIDI files here");
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    const auto& drops = target_->drops();
    // With kHeight 110 that is (110 - 30) / 18 = 4 rows, so only the last four drops are listed.
    const size_t rows = (kHeight - kTop) / kRowHeight;
    // With 6 drops, first is 2 and the rows show drops 3 to 6 under their 1-based numbers.
    const size_t first = drops.size() > rows ? drops.size() - rows : 0;
    double y = kTop + 10;
    for (size_t i = first; i < drops.size(); ++i) {
        const XdndTarget::Drop& d = drops[i];
        char line[512];
        const std::string name = std::filesystem::path(d.path).filename().string();
        if (d.midi)
            std::snprintf(line, sizeof line, "%zu. %s  -  %d bar%s, %zu bytes, track \"%s\"", i + 1,
                          name.c_str(), d.bars, d.bars == 1 ? "" : "s", d.bytes,
                          d.trackName.c_str());
        else
            std::snprintf(line, sizeof line, "%zu. %s  -  not a MIDI file (%zu bytes)", i + 1,
                          name.c_str(), d.bytes);
        // A block per drop, as long as its bars, then its text.
        cairo_set_source_rgb(cr, 0.27, 0.45, 0.62);
        // The block is 12 pixels per bar, at least 1 and at most 17 bars wide, so it never reaches
        // the text.
        cairo_rectangle(cr, 10, y - 11, std::clamp(d.bars, 1, 17) * 12, 14);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        // 10 + 17 * 12 + 10 = 224: the text starts after the widest possible block.
        cairo_move_to(cr, 10 + 17 * 12 + 10, y);
        cairo_show_text(cr, line);
        y += kRowHeight;
    }
    cairo_destroy(cr);
    // Flushing makes Cairo's drawing present in the pixel data before it is read.
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* pixels = cairo_image_surface_get_data(surface);
    // One band of rows per request, well inside the request size limit.
    const int band = std::max(1, static_cast<int>(65536 / stride));
    for (int row = 0; row < kHeight; row += band) {
        const int rowsNow = std::min(band, kHeight - row);
        xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<uint16_t>(width_),
                      static_cast<uint16_t>(rowsNow), 0, static_cast<int16_t>(row), 0, depth_,
                      static_cast<uint32_t>(stride * rowsNow), pixels + row * stride);
    }
    xcb_flush(c_);
    // The surface is destroyed only after its pixels have been sent and flushed.
    cairo_surface_destroy(surface);
}

bool DropStrip::screenshot(const std::string& path) const
{
    return writeWindowPng(c_, window_, width_, kHeight, path);
}

}  // namespace bf::viewhost
