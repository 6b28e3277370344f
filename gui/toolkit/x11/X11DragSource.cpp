#include "gui/toolkit/x11/X11DragSource.h"

#include "gui/toolkit/x11/X11Frame.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <vector>

namespace bf {

namespace {

constexpr uint32_t kXdndVersion = 5;
constexpr int kMaxDepth = 16;
constexpr auto kDragTimeout = std::chrono::seconds(120);
constexpr auto kFinishTimeout = std::chrono::seconds(5);
constexpr auto kStatusTimeout = std::chrono::seconds(1);

std::string percentEncode(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string entryText(IDataPackage* source, uint32_t index)
{
    const void* buffer = nullptr;
    IDataPackage::Type type = IDataPackage::kError;
    const uint32_t size = source->getData(index, buffer, type);
    if (buffer == nullptr || size == 0)
        return {};
    std::string text(static_cast<const char*>(buffer), size);
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

std::string plainTextOf(IDataPackage* source)
{
    std::string text;
    for (uint32_t i = 0; i < source->getCount(); ++i) {
        const IDataPackage::Type type = source->getDataType(i);
        if (type != IDataPackage::kFilePath && type != IDataPackage::kText)
            continue;
        if (!text.empty())
            text += '\n';
        text += entryText(source, i);
    }
    return text;
}

class XdndSession
{
public:
    XdndSession(X11Frame& frame, IDataPackage* source)
        : frame_(frame),
          c_(frame.connection()),
          atoms_(frame.atoms()),
          source_(source),
          uris_(uriListOf(source)),
          text_(plainTextOf(source))
    {
        if (!uris_.empty())
            types_.push_back(atoms_.uriList);
        if (!text_.empty()) {
            types_.push_back(atoms_.utf8String);
            types_.push_back(atoms_.textPlain);
        }
    }

    DragResult run();

private:
    void send(xcb_window_t to, xcb_atom_t type, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4);
    void motion(int16_t rootX, int16_t rootY, uint32_t time, uint16_t state);
    void leaveTarget();
    void sendPosition();
    bool insideOwnWindow(int16_t rootX, int16_t rootY, CPoint& local);
    xcb_window_t findTarget(int16_t rootX, int16_t rootY, uint32_t& version);
    void answerSelection(const xcb_selection_request_event_t* request);
    // Handles one event; false when it ends the drag (button released, or Escape).
    bool handle(const xcb_generic_event_t* event);
    void waitForFinish();
    // Runs events until the target answered the last position (or a short time passed).
    void waitForStatus();

    X11Frame& frame_;
    xcb_connection_t* c_;
    const X11Atoms& atoms_;
    IDataPackage* source_;
    std::string uris_;
    std::string text_;
    std::vector<xcb_atom_t> types_;

    xcb_window_t target_ = XCB_NONE;
    uint32_t version_ = 0;
    bool accepted_ = false;
    bool waitingStatus_ = false;
    bool positionPending_ = false;
    int16_t rootX_ = 0;
    int16_t rootY_ = 0;
    uint32_t time_ = XCB_CURRENT_TIME;
    bool internal_ = false;
    DragOperation internalOperation_ = DragOperation::None;
    CPoint internalPoint_;
    CButtonState modifiers_;
    bool cancelled_ = false;
    bool finished_ = false;
    bool finishAccepted_ = false;
    bool released_ = false;
};

void XdndSession::send(xcb_window_t to, xcb_atom_t type, uint32_t d1, uint32_t d2, uint32_t d3,
                       uint32_t d4)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = to;
    event.type = type;
    event.data.data32[0] = frame_.window();
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    event.data.data32[3] = d3;
    event.data.data32[4] = d4;
    xcb_send_event(c_, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
}

bool XdndSession::insideOwnWindow(int16_t rootX, int16_t rootY, CPoint& local)
{
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        c_, xcb_translate_coordinates(c_, frame_.root(), frame_.window(), rootX, rootY), nullptr);
    if (reply == nullptr)
        return false;
    local = CPoint(reply->dst_x, reply->dst_y);
    const bool inside = reply->same_screen && local.x >= 0 && local.y >= 0 &&
                        local.x < frame_.width() && local.y < frame_.height();
    std::free(reply);
    return inside;
}

xcb_window_t XdndSession::findTarget(int16_t rootX, int16_t rootY, uint32_t& version)
{
    xcb_window_t window = frame_.root();
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        if (window != frame_.root()) {
            xcb_get_property_reply_t* aware = xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, window, atoms_.xdndAware, XCB_ATOM_ATOM, 0, 1),
                nullptr);
            if (aware != nullptr) {
                const bool found =
                    aware->type == XCB_ATOM_ATOM && xcb_get_property_value_length(aware) >= 4;
                if (found)
                    version = *static_cast<const uint32_t*>(xcb_get_property_value(aware));
                std::free(aware);
                if (found)
                    return window;
            }
        }
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, frame_.root(), window, rootX, rootY), nullptr);
        if (reply == nullptr)
            return XCB_NONE;
        const xcb_window_t child = reply->child;
        std::free(reply);
        if (child == XCB_NONE)
            return XCB_NONE;
        window = child;
    }
    return XCB_NONE;
}

void XdndSession::leaveTarget()
{
    if (target_ != XCB_NONE)
        send(target_, atoms_.xdndLeave, 0, 0, 0, 0);
    target_ = XCB_NONE;
    accepted_ = false;
    waitingStatus_ = false;
    positionPending_ = false;
}

void XdndSession::sendPosition()
{
    const uint32_t position = (static_cast<uint32_t>(static_cast<uint16_t>(rootX_)) << 16) |
                              static_cast<uint16_t>(rootY_);
    send(target_, atoms_.xdndPosition, 0, position, time_, atoms_.xdndActionCopy);
    waitingStatus_ = true;
    positionPending_ = false;
}

void XdndSession::motion(int16_t rootX, int16_t rootY, uint32_t time, uint16_t state)
{
    rootX_ = rootX;
    rootY_ = rootY;
    time_ = time;
    CPoint local;
    if (insideOwnWindow(rootX, rootY, local)) {
        leaveTarget();
        internalPoint_ = local;
        IPlatformFrameCallback* callback = frame_.callback();
        internalOperation_ = internal_ ? callback->platformOnDragMove(source_, local, modifiers_)
                                       : callback->platformOnDragEnter(source_, local, modifiers_);
        internal_ = true;
        return;
    }
    if (internal_) {
        frame_.callback()->platformOnDragLeave(source_, internalPoint_, modifiers_);
        internal_ = false;
        internalOperation_ = DragOperation::None;
    }
    uint32_t version = 0;
    const xcb_window_t under = findTarget(rootX, rootY, version);
    if (under != target_) {
        leaveTarget();
        if (under != XCB_NONE && version >= 3) {
            target_ = under;
            version_ = std::min(version, kXdndVersion);
            const uint32_t more = types_.size() > 3 ? 1 : 0;
            send(target_, atoms_.xdndEnter, (version_ << 24) | more,
                 types_.size() > 0 ? types_[0] : XCB_NONE, types_.size() > 1 ? types_[1] : XCB_NONE,
                 types_.size() > 2 ? types_[2] : XCB_NONE);
        }
    }
    if (target_ == XCB_NONE)
        return;
    if (waitingStatus_)
        positionPending_ = true;
    else
        sendPosition();
}

void XdndSession::answerSelection(const xcb_selection_request_event_t* request)
{
    if (request->selection != atoms_.xdndSelection) {
        // The clipboard (and any other selection) keeps being served during the drag.
        frame_.handleEvent(reinterpret_cast<const xcb_generic_event_t*>(request));
        return;
    }
    xcb_atom_t property = request->property != XCB_NONE ? request->property : request->target;
    if (request->target == atoms_.targets) {
        std::vector<xcb_atom_t> targets = types_;
        targets.push_back(atoms_.targets);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM,
                            32, static_cast<uint32_t>(targets.size()), targets.data());
    } else if (request->target == atoms_.uriList && !uris_.empty()) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request->requestor, property, atoms_.uriList,
                            8, static_cast<uint32_t>(uris_.size()), uris_.data());
    } else if ((request->target == atoms_.utf8String || request->target == atoms_.textPlain ||
                request->target == XCB_ATOM_STRING) &&
               !text_.empty()) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request->requestor, property,
                            request->target, 8, static_cast<uint32_t>(text_.size()), text_.data());
    } else {
        property = XCB_NONE;
    }
    sendSelectionNotify(c_, *request, property);
    xcb_flush(c_);
}

bool XdndSession::handle(const xcb_generic_event_t* event)
{
    switch (event->response_type & 0x7f) {
        case XCB_MOTION_NOTIFY: {
            // Moves still queued behind the release no longer steer the drag.
            if (released_)
                return true;
            const auto* e = reinterpret_cast<const xcb_motion_notify_event_t*>(event);
            modifiers_ = (e->state & XCB_MOD_MASK_SHIFT ? kShift : 0) |
                         (e->state & XCB_MOD_MASK_CONTROL ? kControl : 0) |
                         (e->state & XCB_MOD_MASK_1 ? kAlt : 0);
            motion(e->root_x, e->root_y, e->time, e->state);
            return true;
        }
        case XCB_BUTTON_RELEASE: {
            const auto* e = reinterpret_cast<const xcb_button_release_event_t*>(event);
            if (e->detail >= 4 && e->detail <= 7)
                return true;
            time_ = e->time;
            return false;
        }
        case XCB_KEY_PRESS: {
            // Escape (keycode 9 on common keyboards) cancels; keys reach us only with focus.
            const auto* e = reinterpret_cast<const xcb_key_press_event_t*>(event);
            if (e->detail == 9) {
                cancelled_ = true;
                return false;
            }
            return true;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto* e = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (e->type == atoms_.xdndStatus && e->data.data32[0] == target_) {
                accepted_ = (e->data.data32[1] & 1) != 0;
                waitingStatus_ = false;
                if (positionPending_)
                    sendPosition();
            } else if (e->type == atoms_.xdndFinished && e->data.data32[0] == target_) {
                finished_ = true;
                finishAccepted_ = version_ < 5 || (e->data.data32[1] & 1) != 0;
            }
            return true;
        }
        case XCB_SELECTION_REQUEST:
            answerSelection(reinterpret_cast<const xcb_selection_request_event_t*>(event));
            return true;
        case XCB_BUTTON_PRESS:
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY:
        case XCB_KEY_RELEASE:
            return true;
        default:
            frame_.handleEvent(event);
            return true;
    }
}

void XdndSession::waitForFinish()
{
    const auto deadline = std::chrono::steady_clock::now() + kFinishTimeout;
    while (!finished_ && !xcb_connection_has_error(c_) &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        poll(&p, 1, 20);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            handle(event);
            std::free(event);
        }
        xcb_flush(c_);
    }
}

void XdndSession::waitForStatus()
{
    const auto deadline = std::chrono::steady_clock::now() + kStatusTimeout;
    while ((waitingStatus_ || positionPending_) && target_ != XCB_NONE &&
           !xcb_connection_has_error(c_) && std::chrono::steady_clock::now() < deadline) {
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        poll(&p, 1, 20);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            handle(event);
            std::free(event);
        }
        xcb_flush(c_);
    }
}

DragResult XdndSession::run()
{
    if (types_.empty())
        return kDragRefused;
    const xcb_window_t window = frame_.window();
    xcb_set_selection_owner(c_, window, atoms_.xdndSelection, XCB_CURRENT_TIME);
    xcb_grab_pointer_reply_t* grab = xcb_grab_pointer_reply(
        c_,
        xcb_grab_pointer(c_, 0, window,
                         XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                         frame_.cursorFor(kCursorCopy), XCB_CURRENT_TIME),
        nullptr);
    const bool grabbed = grab != nullptr && grab->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(grab);
    if (!grabbed)
        return kDragError;
    xcb_flush(c_);

    const auto deadline = std::chrono::steady_clock::now() + kDragTimeout;
    bool dragging = true;
    while (dragging) {
        if (xcb_connection_has_error(c_)) {
            frame_.markBroken();
            return kDragError;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            cancelled_ = true;
            break;
        }
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        poll(&p, 1, 20);
        while (dragging) {
            xcb_generic_event_t* event = xcb_poll_for_event(c_);
            if (event == nullptr)
                break;
            dragging = handle(event);
            std::free(event);
        }
        xcb_flush(c_);
        frame_.paint();
    }
    released_ = true;
    xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
    xcb_flush(c_);

    DragResult result = kDragRefused;
    if (internal_) {
        IPlatformFrameCallback* callback = frame_.callback();
        if (cancelled_) {
            callback->platformOnDragLeave(source_, internalPoint_, modifiers_);
        } else if (callback->platformOnDrop(source_, internalPoint_, modifiers_)) {
            result = internalOperation_ == DragOperation::Move ? kDragMoved : kDragCopied;
        }
    } else if (target_ != XCB_NONE) {
        // A release right after a move may come before the target's answer to it.
        if (!cancelled_)
            waitForStatus();
        if (!cancelled_ && accepted_) {
            send(target_, atoms_.xdndDrop, 0, time_, 0, 0);
            xcb_flush(c_);
            waitForFinish();
            result = finished_ && finishAccepted_ ? kDragCopied : kDragRefused;
        } else {
            leaveTarget();
        }
    }
    xcb_flush(c_);
    return result;
}

}  // namespace

std::string uriListOf(IDataPackage* source)
{
    std::string list;
    if (source == nullptr)
        return list;
    for (uint32_t i = 0; i < source->getCount(); ++i) {
        if (source->getDataType(i) != IDataPackage::kFilePath)
            continue;
        const std::string path = entryText(source, i);
        if (!path.empty())
            list += "file://" + percentEncode(path) + "\r\n";
    }
    return list;
}

DragResult runXdndDrag(X11Frame& frame, IDataPackage* source)
{
    if (source == nullptr || frame.broken())
        return kDragError;
    XdndSession session(frame, source);
    return session.run();
}

}  // namespace bf
