/*
 * Embeds a toolkit window in an X11 parent: it connects to the X server, creates an input-output
 * child window, advertises XEMBED info, draws into a Cairo ARGB32 backing image and copies painted
 * regions to the window with PutImage. Input comes from the run loop in two ways: a watch on the
 * connection's file descriptor calls onReadable, and a 16 ms timer calls onTick, which also drives
 * an active XdndDragSource and removes finished file dialogs. The shared `alive_` flag lets each
 * of these detect that a callback destroyed the frame. Once `broken_` is set, no more X requests
 * are made. LoopState is shared with timer handles so they stop touching the loop after the frame
 * is gone.
 */
#include "gui/toolkit/x11/X11Frame.h"

#include "gui/toolkit/Desktop.h"
#include "gui/toolkit/cairo/CairoDrawContext.h"
#include "gui/toolkit/x11/FileDialogRunner.h"
#include "gui/toolkit/x11/X11DragSource.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace bf {

namespace {

// XEMBED flag in the second word of the info property, set by mapWhenReady after the first paint;
// kTickMs is the period of onTick, roughly 60 times a second.
constexpr uint32_t kXembedMapped = 1;
constexpr uint32_t kTickMs = 16;

// Glyphs of the standard X cursor font.
int cursorGlyph(CCursorType type)
{
    // Maps a cursor type to an index in the X cursor font; any type not listed falls back to
    // left_ptr.
    switch (type) {
        case kCursorWait:
            return 150;  // watch
        case kCursorHSize:
            return 108;  // sb_h_double_arrow
        case kCursorVSize:
            return 116;  // sb_v_double_arrow
        case kCursorSizeAll:
            return 52;  // fleur
        case kCursorNESWSize:
            return 12;  // bottom_left_corner
        case kCursorNWSESize:
            return 14;  // bottom_right_corner
        case kCursorCopy:
            return 90;  // plus
        case kCursorNotAllowed:
            return 0;  // X_cursor
        case kCursorHand:
            return 60;  // hand2
        case kCursorIBeam:
            return 152;  // xterm
        default:
            return 68;  // left_ptr
    }
}

// Walks every allowed depth of the screen and each of its visuals; null when the id is not on this
// screen, which init treats as failure.
xcb_visualtype_t* findVisual(xcb_screen_t* screen, xcb_visualid_t id)
{
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem;
         xcb_depth_next(&d)) {
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem;
             xcb_visualtype_next(&v)) {
            if (v.data->visual_id == id)
                return v.data;
        }
    }
    return nullptr;
}

}  // namespace

// Shared by the frame and every TimerHandle; the frame's destructor nulls `loop` so handles that
// outlive it skip removal.
struct X11Frame::LoopState
{
    IPlatformRunLoop* loop;
};

class X11Frame::TimerHandle final : public IPlatformTimer
{
public:
    TimerHandle(std::shared_ptr<LoopState> state, uint64_t id) : state_(std::move(state)), id_(id)
    {}
    ~TimerHandle() override
    {
        // Timers whose frame has already been destroyed were removed with it, so only live ones
        // are removed here.
        if (state_->loop != nullptr)
            state_->loop->remove(id_);
    }

private:
    std::shared_ptr<LoopState> state_;
    uint64_t id_;
};

std::unique_ptr<X11Frame> X11Frame::create(IPlatformFrameCallback* callback, int32_t width,
                                           int32_t height, uint32_t parent,
                                           IPlatformRunLoop* runLoop)
{
    // Parent 0 is not a window, so nothing can be embedded; a failed init releases what it built
    // through the destructor.
    if (callback == nullptr || runLoop == nullptr || parent == 0)
        return nullptr;
    std::unique_ptr<X11Frame> frame(new X11Frame(callback, runLoop));
    if (!frame->init(width, height, parent))
        return nullptr;
    return frame;
}

X11Frame::X11Frame(IPlatformFrameCallback* callback, IPlatformRunLoop* runLoop)
    : callback_(callback),
      loop_(std::make_shared<LoopState>(LoopState{runLoop})),
      alive_(std::make_shared<bool>(true)),
      invalid_(cairo_region_create()),
      exposed_(cairo_region_create())
{}

bool X11Frame::init(int32_t width, int32_t height, uint32_t parent)
{
    int screenNumber = 0;
    // A null display name makes xcb use the DISPLAY environment variable; screenNumber receives
    // that display's default screen.
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (connection_ == nullptr || xcb_connection_has_error(connection_))
        return false;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Steps the root iterator forward to the chosen screen; a number past the last screen fails.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return false;
    xcb_screen_t* screen = it.data;
    root_ = screen->root;

    // X rejects windows of zero size, so 0 or negative sizes become 1.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    window_ = xcb_generate_id(connection_);
    const uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK;
    const uint32_t values[] = {
        screen->black_pixel,
        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
            XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
            XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
            XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE,
    };
    // The checked request makes a bad parent fail here, synchronously, instead of as a later
    // asynchronous error.
    xcb_generic_error_t* error = xcb_request_check(
        connection_, xcb_create_window_checked(
                         connection_, XCB_COPY_FROM_PARENT, window_, parent, 0, 0,
                         static_cast<uint16_t>(width_), static_cast<uint16_t>(height_), 0,
                         XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, mask, values));
    if (error != nullptr) {
        std::free(error);
        // Cleared so the destructor does not destroy a window that was never created.
        window_ = 0;
        return false;
    }
    atoms_.intern(connection_);
    // XEMBED info is version 0 with no flags until mapWhenReady sets the mapped flag.
    const uint32_t xembed[] = {0, 0};  // version 0, not mapped yet
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, atoms_.xembedInfo,
                        atoms_.xembedInfo, 32, 2, xembed);

    // Visual and depth are read back from the window because it copied them from its parent.
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window_), nullptr);
    if (attributes == nullptr)
        return false;
    visual_ = findVisual(screen, attributes->visual);
    std::free(attributes);
    if (visual_ == nullptr)
        return false;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr);
    if (geometry == nullptr)
        return false;
    depth_ = geometry->depth;
    std::free(geometry);
    // 24- and 32-bit TrueColor windows with 8-bit channels at the usual places take the
    // backing image's 32-bit pixels unchanged (byte-swapped for a big-endian server).
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem;
         xcb_format_next(&f)) {
        // Only the pixmap format of the window's depth decides; e.g. depth 24 with 32 bits per
        // pixel and masks 0xff0000/0xff00/0xff gives true, and when false copyToWindow sends
        // nothing.
        if (f.data->depth == depth_)
            canPut_ = f.data->bits_per_pixel == 32 && (depth_ == 24 || depth_ == 32) &&
                      visual_->red_mask == 0xff0000 && visual_->green_mask == 0xff00 &&
                      visual_->blue_mask == 0xff;
    }
    const uint16_t probe = 1;
    // The first byte of the value 1 is 1 only on a little-endian host.
    const bool littleEndian = *reinterpret_cast<const uint8_t*>(&probe) == 1;
    // Swapping is needed when server and host byte orders differ, e.g. a little-endian host
    // talking to an MSB-first server.
    swapBytes_ = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian;
    // The maximum is given in 4-byte units, so 65535 units allow 262140 bytes.
    maxRequestBytes_ = static_cast<size_t>(xcb_get_maximum_request_length(connection_)) * 4;
    gc_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc_, window_, 0, nullptr);
    // Creates the backing image and invalidates all of it, so the first paint draws the whole
    // window.
    resizeBacking(width_, height_);
    keyboard_.load(connection_);

    // A returned id of 0 means the loop refused the descriptor; the frame could then never see
    // events, so init fails.
    fdId_ = loop_->loop->addFileDescriptor(xcb_get_file_descriptor(connection_),
                                           [this] { onReadable(); });
    if (fdId_ == 0)
        return false;
    tickId_ = loop_->loop->addTimer(kTickMs, [this] { onTick(); });
    xcb_flush(connection_);
    return true;
}

X11Frame::~X11Frame()
{
    // Ends any drag first, so its done callback fires and the grabs are released while the
    // connection still works.
    cancelDrag();
    *alive_ = false;
    dialogs_.clear();
    if (loop_->loop != nullptr) {
        if (fdId_ != 0)
            loop_->loop->remove(fdId_);
        if (tickId_ != 0)
            loop_->loop->remove(tickId_);
    }
    // Timers still held by the toolkit stop talking to the loop.
    loop_->loop = nullptr;
    cairo_surface_destroy(backing_);
    cairo_region_destroy(invalid_);
    cairo_region_destroy(exposed_);
    if (connection_ != nullptr) {
        // On a broken connection requests would fail, so only the disconnect is done.
        if (!broken_) {
            for (const auto& [glyph, cursor] : cursors_)
                xcb_free_cursor(connection_, cursor);
            if (cursorFont_ != 0)
                xcb_close_font(connection_, cursorFont_);
            if (gc_ != 0)
                xcb_free_gc(connection_, gc_);
            if (window_ != 0 && !windowDestroyed_)
                xcb_destroy_window(connection_, window_);
            xcb_flush(connection_);
        }
        xcb_disconnect(connection_);
    }
}

void* X11Frame::getNativeHandle() const
{
    // The window id is passed as a pointer-sized integer, not as an address.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window_));
}

void X11Frame::markBroken()
{
    // Idempotent; the first call removes the descriptor watch so the loop stops waking on a dead
    // socket, then cancels any drag, whose callback gets kDragError.
    if (broken_)
        return;
    broken_ = true;
    if (fdId_ != 0 && loop_->loop != nullptr)
        loop_->loop->remove(fdId_);
    fdId_ = 0;
    cancelDrag();
}

void X11Frame::resizeBacking(int32_t width, int32_t height)
{
    // Old contents and pending invalidations are dropped; width_ and height_ must already hold the
    // new size because invalidRect bounds by them.
    cairo_surface_destroy(backing_);
    backing_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_region_destroy(invalid_);
    invalid_ = cairo_region_create();
    invalidRect(CRect(0, 0, width, height));
}

void X11Frame::setSize(int32_t width, int32_t height)
{
    // Keeps the size within X's 16-bit window geometry, at least 1.
    width = std::clamp(width, 1, 32767);
    height = std::clamp(height, 1, 32767);
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    // The backing is resized even on a broken connection, so drawing still has a surface of the
    // right size.
    resizeBacking(width, height);
    if (broken_)
        return;
    const uint32_t size[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         size);
    xcb_flush(connection_);
}

void X11Frame::invalidRect(const CRect& windowRect)
{
    CRect r = windowRect;
    r.makeIntegral();
    // Clips to the window, e.g. (-10, -10, 20, 20) on a 100 by 50 window becomes (0, 0, 20, 20);
    // anything wholly outside is ignored.
    r.bound(CRect(0, 0, width_, height_));
    if (r.isEmpty())
        return;
    const cairo_rectangle_int_t rect{static_cast<int>(r.left), static_cast<int>(r.top),
                                     static_cast<int>(r.getWidth()),
                                     static_cast<int>(r.getHeight())};
    cairo_region_union_rectangle(invalid_, &rect);
}

void X11Frame::paint()
{
    if (broken_)
        return;
    if (!cairo_region_is_empty(invalid_)) {
        cairo_region_t* region = invalid_;
        // Swapped for an empty region before drawing, so invalidations made during
        // platformDrawRect are kept for the next paint.
        invalid_ = cairo_region_create();
        auto alive = alive_;
        const int count = cairo_region_num_rectangles(region);
        for (int i = 0; i < count && *alive; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(region, i, &r);
            const CRect rect(r.x, r.y, r.x + r.width, r.y + r.height);
            CairoDrawContext context(backing_);
            context.setClipRect(rect);
            callback_->platformDrawRect(&context, rect);
        }
        // The frame was destroyed by a draw callback: only the local region is freed and no member
        // is touched.
        if (!*alive) {
            cairo_region_destroy(region);
            return;
        }
        // Freshly drawn areas join the areas the server asked to redraw, so both are copied in one
        // pass.
        cairo_region_union(exposed_, region);
        cairo_region_destroy(region);
    }
    if (!cairo_region_is_empty(exposed_)) {
        copyToWindow(exposed_);
        cairo_region_destroy(exposed_);
        exposed_ = cairo_region_create();
    }
    // Mapping after the first copy means the window appears with content rather than blank.
    mapWhenReady();
    xcb_flush(connection_);
}

void X11Frame::copyToWindow(cairo_region_t* region)
{
    if (!canPut_ || broken_)
        return;
    cairo_surface_flush(backing_);
    const uint8_t* pixels = cairo_image_surface_get_data(backing_);
    const int stride = cairo_image_surface_get_stride(backing_);
    const cairo_rectangle_int_t all{0, 0, width_, height_};
    // Clips the region to the window size so rows are never read past the backing image.
    cairo_region_intersect_rectangle(region, &all);
    const int count = cairo_region_num_rectangles(region);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        const size_t rowBytes = static_cast<size_t>(r.width) * 4;
        // Requests are limited in size: send tall areas in bands of rows.
        const size_t room = maxRequestBytes_ > 64 ? maxRequestBytes_ - 64 : rowBytes;
        // At least one row per request, even if a single row exceeds the room.
        const int band = static_cast<int>(std::max<size_t>(1, room / rowBytes));
        for (int y = r.y; y < r.y + r.height; y += band) {
            const int rows = std::min(band, r.y + r.height - y);
            upload_.resize(rowBytes * rows);
            for (int row = 0; row < rows; ++row) {
                const uint8_t* from = pixels + (y + row) * stride + r.x * 4;
                uint8_t* to = upload_.data() + row * rowBytes;
                if (!swapBytes_) {
                    std::memcpy(to, from, rowBytes);
                    continue;
                }
                // Reverses the four bytes of each native-endian Cairo pixel for a server of the
                // opposite byte order.
                for (size_t b = 0; b < rowBytes; b += 4) {
                    to[b] = from[b + 3];
                    to[b + 1] = from[b + 2];
                    to[b + 2] = from[b + 1];
                    to[b + 3] = from[b];
                }
            }
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_,
                          static_cast<uint16_t>(r.width), static_cast<uint16_t>(rows),
                          static_cast<int16_t>(r.x), static_cast<int16_t>(y), 0, depth_,
                          static_cast<uint32_t>(upload_.size()), upload_.data());
        }
    }
}

void X11Frame::mapWhenReady()
{
    // Runs only once per frame; the XEMBED flags are updated before the map request so the
    // embedder sees the window as mapped.
    if (mapped_ || broken_)
        return;
    mapped_ = true;
    const uint32_t xembed[] = {0, kXembedMapped};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, atoms_.xembedInfo,
                        atoms_.xembedInfo, 32, 2, xembed);
    xcb_map_window(connection_, window_);
}

void X11Frame::onReadable()
{
    if (broken_)
        return;
    auto alive = alive_;
    // Drains every queued event; the alive check after each one stops the loop if a handler
    // destroyed the frame.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        handleEvent(event);
        std::free(event);
        if (!*alive)
            return;
    }
    // Polling also returns null on a connection error, so an empty queue is checked for one before
    // painting.
    if (xcb_connection_has_error(connection_)) {
        markBroken();
        return;
    }
    paint();
}

void X11Frame::onTick()
{
    if (broken_)
        return;
    // The drag's timeouts are checked first; finishDrag runs the done callback, which may destroy
    // the frame or break the connection.
    if (drag_) {
        auto alive = alive_;
        drag_->tick(XdndDragSource::Clock::now());
        if (drag_->ended())
            finishDrag();
        if (!*alive || broken_)
            return;
    }
    dialogs_.erase(std::remove_if(dialogs_.begin(), dialogs_.end(),
                                  [](const auto& d) { return d->finished(); }),
                   dialogs_.end());
    if (xcb_connection_has_error(connection_)) {
        markBroken();
        return;
    }
    // Also handles events xcb has already queued, which would not make the descriptor readable
    // again.
    onReadable();
}

bool X11Frame::getCurrentMousePosition(CPoint& where) const
{
    where = lastPosition_;
    // When the connection is broken or the query fails, the last known position is reported; the
    // result is true in every case.
    if (broken_)
        return true;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, window_), nullptr);
    if (reply == nullptr)
        return true;
    // A pointer on another screen has meaningless window coordinates, so the last position is
    // kept.
    if (reply->same_screen)
        where = CPoint(reply->win_x, reply->win_y);
    std::free(reply);
    return true;
}

CButtonState X11Frame::getCurrentMouseButtons() const
{
    if (broken_)
        return CButtonState();
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, window_), nullptr);
    if (reply == nullptr)
        return CButtonState();
    // Empty button state when broken or when the query fails.
    const CButtonState buttons = buttonsOf(reply->mask);
    std::free(reply);
    return buttons;
}

xcb_cursor_t X11Frame::cursorFor(CCursorType type)
{
    if (broken_)
        return XCB_NONE;
    const int glyph = cursorGlyph(type);
    // Cursors are cached per glyph and freed in the destructor; the font is opened lazily, only
    // once.
    if (auto it = cursors_.find(glyph); it != cursors_.end())
        return it->second;
    if (cursorFont_ == 0) {
        cursorFont_ = xcb_generate_id(connection_);
        xcb_open_font(connection_, cursorFont_, 6, "cursor");
    }
    const xcb_cursor_t cursor = xcb_generate_id(connection_);
    // The next glyph in the cursor font is used as the mask; foreground black, background white.
    xcb_create_glyph_cursor(connection_, cursor, cursorFont_, cursorFont_,
                            static_cast<uint16_t>(glyph), static_cast<uint16_t>(glyph + 1), 0, 0, 0,
                            0xffff, 0xffff, 0xffff);
    cursors_[glyph] = cursor;
    return cursor;
}

void X11Frame::setCursor(CCursorType type)
{
    if (broken_)
        return;
    const uint32_t cursor = cursorFor(type);
    xcb_change_window_attributes(connection_, window_, XCB_CW_CURSOR, &cursor);
    xcb_flush(connection_);
}

void X11Frame::doDrag(IDataPackage* source, DragEndedCallback done)
{
    DragResult failure = kDragError;
    std::unique_ptr<XdndDragSource> drag;
    // One drag at a time: a target may still be reading the last one's file.
    if (!drag_ && !broken_)
        drag = XdndDragSource::start(*this, source, failure);
    if (!drag) {
        // On failure the callback runs synchronously, before doDrag returns.
        if (done)
            done(failure);
        return;
    }
    drag_ = std::move(drag);
    dragDone_ = std::move(done);
}

void X11Frame::cancelDrag()
{
    if (!drag_)
        return;
    drag_->cancel(kDragError);
    // Ends the drag with kDragError and reports it through the stored callback.
    finishDrag();
}

void X11Frame::finishDrag()
{
    if (!drag_)
        return;
    const DragResult result = drag_->result();
    // The drag and its callback are cleared before the call, so the callback can start a new drag
    // or destroy the frame.
    drag_.reset();
    DragEndedCallback done = std::move(dragDone_);
    dragDone_ = nullptr;
    if (done)
        done(result);
}

std::unique_ptr<IPlatformTimer> X11Frame::startTimer(uint32_t intervalMs,
                                                     std::function<void()> callback)
{
    // After destruction loop is null; an interval of 0 is raised to 1 ms, and a loop id of 0 means
    // the timer was refused.
    if (loop_->loop == nullptr || !callback)
        return nullptr;
    const uint64_t id =
        loop_->loop->addTimer(std::max<uint32_t>(intervalMs, 1), std::move(callback));
    if (id == 0)
        return nullptr;
    return std::make_unique<TimerHandle>(loop_, id);
}

bool X11Frame::runFileSelector(const FileSelectorRequest& request, bool modal,
                               std::function<void(std::vector<std::string>)> done)
{
    if (modal) {
        std::vector<std::string> paths;
        auto alive = alive_;
        // While the chooser is up only painting goes on; input to the window is dropped.
        const bool shown = FileDialogRunner::runModal(request, paths, [this, alive] {
            if (!*alive || broken_)
                return;
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const uint8_t type = event->response_type & 0x7f;
                // Only redraws, resizes, destruction and selection traffic are handled, so
                // clipboard requests are still answered; input events are freed unhandled.
                if (type == XCB_EXPOSE || type == XCB_CONFIGURE_NOTIFY ||
                    type == XCB_DESTROY_NOTIFY || type == XCB_SELECTION_REQUEST ||
                    type == XCB_SELECTION_CLEAR)
                    handleEvent(event);
                std::free(event);
            }
            paint();
        });
        // done runs only when the chooser was shown; otherwise false tells the caller nothing
        // happened.
        if (!shown)
            return false;
        done(std::move(paths));
        return true;
    }
    std::unique_ptr<FileDialogRunner> runner =
        FileDialogRunner::start(request, loop_->loop, std::move(done));
    if (!runner)
        return false;
    // The runner is kept until onTick finds it finished and removes it.
    dialogs_.push_back(std::move(runner));
    return true;
}

bool X11Frame::setClipboardText(const std::string& text)
{
    if (broken_)
        return false;
    clipboard_ = text;
    // Uses the last event's timestamp; another client with a later claim can keep ownership, so
    // the owner is read back to confirm it.
    xcb_set_selection_owner(connection_, window_, atoms_.clipboard, lastEventTime_);
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atoms_.clipboard), nullptr);
    ownsClipboard_ = owner != nullptr && owner->owner == window_;
    std::free(owner);
    // The text is kept only while the window owns the clipboard.
    if (!ownsClipboard_)
        clipboard_.clear();
    return ownsClipboard_;
}

void X11Frame::answerClipboard(const xcb_selection_request_event_t* request)
{
    // Old clients name no property: the target is used as the property then.
    xcb_atom_t property = request->property != XCB_NONE ? request->property : request->target;
    const xcb_atom_t textTargets[] = {atoms_.utf8String, atoms_.textPlainUtf8, atoms_.textPlain,
                                      XCB_ATOM_STRING};
    const bool text = std::find(std::begin(textTargets), std::end(textTargets), request->target) !=
                      std::end(textTargets);
    // Requests for another selection, or after ownership was lost, are refused with property None.
    if (request->selection != atoms_.clipboard || !ownsClipboard_) {
        property = XCB_NONE;
    } else if (request->target == atoms_.targets) {
        std::vector<xcb_atom_t> targets(std::begin(textTargets), std::end(textTargets));
        targets.push_back(atoms_.targets);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, property,
                            XCB_ATOM_ATOM, 32, static_cast<uint32_t>(targets.size()),
                            targets.data());
    } else if (text && clipboard_.size() + 64 < maxRequestBytes_) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, property,
                            request->target, 8, static_cast<uint32_t>(clipboard_.size()),
                            clipboard_.data());
    } else {
        property = XCB_NONE;
    }
    // The requestor is always notified, with property None on refusal.
    sendSelectionNotify(connection_, *request, property);
    xcb_flush(connection_);
}

bool X11Frame::openUrl(const std::string& target)
{
    // Delegates to the desktop helper, whose result is returned unchanged.
    return openWithDesktop(target);
}

}  // namespace bf
