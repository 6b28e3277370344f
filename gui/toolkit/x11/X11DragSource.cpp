/*
 * Acts as the source side of an XDND drag. start builds the source and grabs the pointer. handle
 * then takes the frame's events and moves the state from Dragging, through AwaitingStatus when a
 * release has to wait for an answer, to AwaitingFinish and Ended. Over the frame's own window the
 * drag goes to the frame callback as an internal drag. Elsewhere it finds the XdndAware window
 * under the pointer and speaks XDND through its proxy: Enter, one Position at a time, Drop, then
 * Finished. XdndSelection requests are answered with a URI list or text. tick enforces deadline_;
 * end releases the grabs and records result_.
 */
#include "gui/toolkit/x11/X11DragSource.h"

#include "gui/toolkit/x11/X11Frame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace bf {

namespace {

// The highest version spoken is 5. Targets below version 3 are not entered.
constexpr uint32_t kXdndVersion = 5;
constexpr uint32_t kOldestXdndVersion = 3;
// Limits how far findTarget descends into the window tree.
constexpr int kMaxDepth = 16;

// Trailing NULs are dropped, so "abc\0" (size 4) gives "abc". The result is empty when there is no
// buffer or the size is 0.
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

// File paths and text entries are joined with newlines; entries of other types are skipped.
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

// Mod1 is read as Alt.
CButtonState modifiersOf(uint16_t state)
{
    return (state & XCB_MOD_MASK_SHIFT ? kShift : 0) |
           (state & XCB_MOD_MASK_CONTROL ? kControl : 0) | (state & XCB_MOD_MASK_1 ? kAlt : 0);
}

}  // namespace

std::unique_ptr<XdndDragSource> XdndDragSource::start(X11Frame& frame, IDataPackage* source,
                                                      DragResult& failure)
{
    // Preset to kDragError, so every null return that does not set it otherwise reports an error.
    failure = kDragError;
    if (source == nullptr || frame.broken())
        return nullptr;
    std::unique_ptr<XdndDragSource> drag(new XdndDragSource(frame, source));
    // No URI list and no text means nothing can be offered, which counts as a refusal, not an
    // error.
    if (drag->types_.empty()) {
        failure = kDragRefused;
        return nullptr;
    }
    if (!drag->grab())
        return nullptr;
    return drag;
}

// The first deadline limits the whole drag: tick cancels a drag still in Dragging once
// kDragTimeout has passed.
XdndDragSource::XdndDragSource(X11Frame& frame, IDataPackage* source)
    : frame_(frame),
      c_(frame.connection()),
      source_(source),
      uris_(uriListOf(source)),
      text_(plainTextOf(source)),
      deadline_(Clock::now() + kDragTimeout)
{
    const X11Atoms& atoms = frame_.atoms();
    // The URI list comes first, so it is the first type XdndEnter names.
    if (!uris_.empty())
        types_.push_back(atoms.uriList);
    if (!text_.empty()) {
        // The first three go with XdndEnter; targets that read only those still find plain
        // text.
        types_.push_back(atoms.utf8String);
        types_.push_back(atoms.textPlain);
        types_.push_back(atoms.textPlainUtf8);
    }
}

XdndDragSource::~XdndDragSource()
{
    if (state_ != State::Ended)
        cancel(kDragError);
}

bool XdndDragSource::grab()
{
    const xcb_window_t window = frame_.window();
    const X11Atoms& atoms = frame_.atoms();
    // Owning XdndSelection is what lets a target ask for the data, which answerSelection serves.
    xcb_set_selection_owner(c_, window, atoms.xdndSelection, XCB_CURRENT_TIME);
    // More than three types are listed on the source window (XdndEnter carries three).
    if (types_.size() > 3)
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, atoms.xdndTypeList, XCB_ATOM_ATOM,
                            32, static_cast<uint32_t>(types_.size()), types_.data());
    const xcb_grab_pointer_cookie_t pointer = xcb_grab_pointer(
        c_, 0, window,
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, frame_.cursorFor(kCursorCopy),
        XCB_CURRENT_TIME);
    // The keyboard only brings Escape: without it the drag still runs.
    const xcb_grab_keyboard_cookie_t keyboard = xcb_grab_keyboard(
        c_, 0, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_grab_pointer_reply_t* p = xcb_grab_pointer_reply(c_, pointer, nullptr);
    xcb_grab_keyboard_reply_t* k = xcb_grab_keyboard_reply(c_, keyboard, nullptr);
    // A missing reply counts as no grab.
    pointerGrabbed_ = p != nullptr && p->status == XCB_GRAB_STATUS_SUCCESS;
    keyboardGrabbed_ = k != nullptr && k->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(p);
    std::free(k);
    // Without the pointer the drag cannot run. The state is set to Ended here so the destructor
    // does not cancel again.
    if (!pointerGrabbed_) {
        ungrab();
        state_ = State::Ended;
        result_ = kDragError;
        return false;
    }
    xcb_flush(c_);
    return true;
}

void XdndDragSource::ungrab()
{
    // With a broken frame no requests are sent; only the flags are cleared.
    if (frame_.broken()) {
        pointerGrabbed_ = keyboardGrabbed_ = false;
        return;
    }
    if (pointerGrabbed_)
        xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
    if (keyboardGrabbed_)
        xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
    pointerGrabbed_ = keyboardGrabbed_ = false;
    xcb_flush(c_);
}

// Does nothing while no target is entered. The first data word is always this frame's window.
void XdndDragSource::send(xcb_atom_t type, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4)
{
    if (proxy_ == XCB_NONE || frame_.broken())
        return;
    // Through a proxy the message still names the target's window.
    sendClientMessage(c_, proxy_, target_, type, {frame_.window(), d1, d2, d3, d4});
    xcb_flush(c_);
}

// Translates root coordinates into the frame's window. A point on another screen counts as
// outside.
bool XdndDragSource::insideOwnWindow(int16_t rootX, int16_t rootY, CPoint& local)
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

// Reads the first word of XdndAware. 0 means not aware. A stored 0 becomes 1, so a present
// property still counts, while a stored 5 stays 5.
uint32_t XdndDragSource::awareVersion(xcb_window_t window)
{
    xcb_get_property_reply_t* aware = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, window, frame_.atoms().xdndAware, XCB_ATOM_ATOM, 0, 1),
        nullptr);
    uint32_t version = 0;
    if (aware != nullptr && aware->type == XCB_ATOM_ATOM &&
        xcb_get_property_value_length(aware) >= 4)
        version =
            std::max<uint32_t>(1, *static_cast<const uint32_t*>(xcb_get_property_value(aware)));
    std::free(aware);
    return version;
}

xcb_window_t XdndDragSource::proxyOf(xcb_window_t window)
{
    const xcb_atom_t property = frame_.atoms().xdndProxy;
    const auto read = [&](xcb_window_t from) -> xcb_window_t {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, from, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t to = XCB_NONE;
        if (reply != nullptr && reply->type == XCB_ATOM_WINDOW &&
            xcb_get_property_value_length(reply) >= 4)
            to = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return to;
    };
    const xcb_window_t proxy = read(window);
    // A proxy counts only when it names itself too (else the property is left over from a
    // client that has gone).
    if (proxy == XCB_NONE || read(proxy) != proxy)
        return window;
    return proxy;
}

// Walks down from the root, each time taking the child under the pointer. Returns the first window
// below the root that is aware itself or through its proxy, with `proxy` and `version` filled in.
// Returns XCB_NONE when it reaches a leaf, a translation fails, or kMaxDepth is reached; the out
// values are then not meaningful.
xcb_window_t XdndDragSource::findTarget(int16_t rootX, int16_t rootY, xcb_window_t& proxy,
                                        uint32_t& version)
{
    xcb_window_t window = frame_.root();
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        if (window != frame_.root()) {
            // XdndAware is looked up on the proxy when the window has one.
            proxy = proxyOf(window);
            version = awareVersion(proxy);
            if (version > 0)
                return window;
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

void XdndDragSource::watchTarget(bool on)
{
    if (on == watching_ || proxy_ == XCB_NONE || frame_.broken())
        return;
    // Selecting on another client's window changes only what this connection hears of it.
    const uint32_t mask = on ? XCB_EVENT_MASK_STRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT;
    // Structure events on the proxy bring its DestroyNotify, which handle uses to forget a target
    // that has gone.
    xcb_change_window_attributes(c_, proxy_, XCB_CW_EVENT_MASK, &mask);
    watching_ = on;
}

void XdndDragSource::enterTarget(xcb_window_t window, xcb_window_t proxy, uint32_t version)
{
    target_ = window;
    proxy_ = proxy;
    // Both sides use the lower of the two versions.
    version_ = std::min(version, kXdndVersion);
    accepted_ = false;
    waitingStatus_ = false;
    positionPending_ = false;
    watchTarget(true);
    // The more-types bit tells the target to read XdndTypeList, because XdndEnter carries only
    // three types.
    const uint32_t more = types_.size() > 3 ? 1 : 0;
    // The first data word holds the version in its top byte and the more-types flag in bit 0.
    send(frame_.atoms().xdndEnter, (version_ << 24) | more,
         types_.size() > 0 ? types_[0] : XCB_NONE, types_.size() > 1 ? types_[1] : XCB_NONE,
         types_.size() > 2 ? types_[2] : XCB_NONE);
}

void XdndDragSource::leaveTarget()
{
    if (target_ != XCB_NONE)
        send(frame_.atoms().xdndLeave, 0, 0, 0, 0);
    watchTarget(false);
    target_ = XCB_NONE;
    proxy_ = XCB_NONE;
    accepted_ = false;
    waitingStatus_ = false;
    positionPending_ = false;
}

void XdndDragSource::sendPosition()
{
    // x goes in the high 16 bits and y in the low 16. The casts keep negative values within 16
    // bits, so x = -2, y = 10 gives 0xFFFE000A.
    const uint32_t position = (static_cast<uint32_t>(static_cast<uint16_t>(rootX_)) << 16) |
                              static_cast<uint16_t>(rootY_);
    // The only action ever proposed is copy.
    send(frame_.atoms().xdndPosition, 0, position, time_, frame_.atoms().xdndActionCopy);
    waitingStatus_ = true;
    positionPending_ = false;
}

// Handles three cases: inside the frame's own window the callbacks see an internal drag; on
// leaving it they get DragLeave; elsewhere the XDND target is tracked.
void XdndDragSource::motion(int16_t rootX, int16_t rootY, uint32_t time)
{
    rootX_ = rootX;
    rootY_ = rootY;
    time_ = time;
    CPoint local;
    IPlatformFrameCallback* callback = frame_.callback();
    if (insideOwnWindow(rootX, rootY, local)) {
        leaveTarget();
        internalPoint_ = local;
        // The callback gets DragEnter on the first move inside and DragMove after that.
        internalOperation_ = internal_
                                 ? callback->platformOnDragMove(source_.get(), local, modifiers_)
                                 : callback->platformOnDragEnter(source_.get(), local, modifiers_);
        internal_ = true;
        return;
    }
    if (internal_) {
        internal_ = false;
        internalOperation_ = DragOperation::None;
        callback->platformOnDragLeave(source_.get(), internalPoint_, modifiers_);
    }
    xcb_window_t proxy = XCB_NONE;
    uint32_t version = 0;
    const xcb_window_t under = findTarget(rootX, rootY, proxy, version);
    // The source leaves and re-enters when the window under the pointer changes, or when the same
    // window now has another proxy.
    if (under != target_ || (under != XCB_NONE && proxy != proxy_)) {
        leaveTarget();
        // A target below version 3 is left without XdndEnter, so target_ stays XCB_NONE and it
        // gets no messages.
        if (under != XCB_NONE && version >= kOldestXdndVersion)
            enterTarget(under, proxy, version);
    }
    if (target_ == XCB_NONE)
        return;
    // One position at a time: a target answers each with a status before it gets the next.
    if (waitingStatus_)
        positionPending_ = true;
    else
        sendPosition();
}

void XdndDragSource::drop()
{
    send(frame_.atoms().xdndDrop, 0, time_, 0, 0);
    state_ = State::AwaitingFinish;
    // From here the deadline allows kFinishTimeout for the target's XdndFinished.
    deadline_ = Clock::now() + kFinishTimeout;
}

void XdndDragSource::release(uint32_t time)
{
    time_ = time;
    // The pointer is free again at once, also while a target still reads the data.
    ungrab();
    if (internal_) {
        IPlatformFrameCallback* callback = frame_.callback();
        // The result follows the last operation the callback gave: Move gives kDragMoved, anything
        // else kDragCopied.
        const bool taken = callback->platformOnDrop(source_.get(), internalPoint_, modifiers_);
        // Cleared before end, so end does not also send the callback DragLeave.
        internal_ = false;
        end(taken ? (internalOperation_ == DragOperation::Move ? kDragMoved : kDragCopied)
                  : kDragRefused);
        return;
    }
    if (target_ == XCB_NONE) {
        end(kDragRefused);
        return;
    }
    // onClientMessage finishes the release when the status arrives.
    if (waitingStatus_ || positionPending_) {
        // The release came before the target's answer to the last move.
        state_ = State::AwaitingStatus;
        deadline_ = Clock::now() + kStatusTimeout;
        return;
    }
    if (accepted_) {
        drop();
        return;
    }
    // The target did not accept: it is told to leave and the drag is refused.
    leaveTarget();
    end(kDragRefused);
}

// Runs only once: later calls return at once. A pending internal drag gets DragLeave here.
void XdndDragSource::end(DragResult result)
{
    if (state_ == State::Ended)
        return;
    ungrab();
    if (internal_) {
        internal_ = false;
        frame_.callback()->platformOnDragLeave(source_.get(), internalPoint_, modifiers_);
    }
    watchTarget(false);
    // The type list exists only when grab wrote it, that is, with more than three types.
    if (!frame_.broken() && types_.size() > 3)
        xcb_delete_property(c_, frame_.window(), frame_.atoms().xdndTypeList);
    if (!frame_.broken())
        xcb_flush(c_);
    state_ = State::Ended;
    result_ = result;
}

void XdndDragSource::cancel(DragResult result)
{
    if (state_ == State::Ended)
        return;
    // In AwaitingFinish a drop has already been sent, so no XdndLeave follows it.
    if (!frame_.broken() && (state_ == State::Dragging || state_ == State::AwaitingStatus))
        leaveTarget();
    end(result);
}

void XdndDragSource::tick(Clock::time_point now)
{
    if (state_ == State::Ended || now < deadline_)
        return;
    switch (state_) {
        case State::Dragging:
            cancel(kDragRefused);
            break;
        case State::AwaitingStatus:
            // No answer: the target is not told of a drop it never accepted.
            cancel(kDragRefused);
            break;
        case State::AwaitingFinish:
            // Dropped but never confirmed: the file stays where it is for a late reader.
            end(kDragRefused);
            break;
        case State::Ended:
            break;
    }
}

void XdndDragSource::answerSelection(const xcb_selection_request_event_t* request)
{
    const X11Atoms& atoms = frame_.atoms();
    // A requestor that names no property gets the data in a property named after the target.
    xcb_atom_t property = request->property != XCB_NONE ? request->property : request->target;
    const bool text = request->target == atoms.utf8String || request->target == atoms.textPlain ||
                      request->target == atoms.textPlainUtf8 || request->target == XCB_ATOM_STRING;
    if (request->target == atoms.targets) {
        // The TARGETS answer lists the offered types plus TARGETS itself.
        std::vector<xcb_atom_t> targets = types_;
        targets.push_back(atoms.targets);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM,
                            32, static_cast<uint32_t>(targets.size()), targets.data());
    } else if (request->target == atoms.uriList && !uris_.empty()) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request->requestor, property, atoms.uriList,
                            8, static_cast<uint32_t>(uris_.size()), uris_.data());
    } else if (text && !text_.empty()) {
        // The text is stored with the requested target as its type; a STRING request gets the same
        // bytes.
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request->requestor, property,
                            request->target, 8, static_cast<uint32_t>(text_.size()), text_.data());
    } else {
        // XCB_NONE in the notify tells the requestor the target was refused.
        property = XCB_NONE;
    }
    sendSelectionNotify(c_, *request, property);
    xcb_flush(c_);
}

void XdndDragSource::onClientMessage(const xcb_client_message_event_t* e)
{
    const X11Atoms& atoms = frame_.atoms();
    // Answers name the window they speak for: anything from a window the drag is not over
    // (a target left behind, a stranger) is ignored.
    if (e->format != 32 || target_ == XCB_NONE || e->data.data32[0] != target_)
        return;
    if (e->type == atoms.xdndStatus) {
        if (state_ == State::AwaitingFinish)
            return;
        // Bit 0 of the second word says whether the target accepts.
        accepted_ = (e->data.data32[1] & 1) != 0;
        waitingStatus_ = false;
        // A release was waiting on this status: drop if accepted, otherwise leave and refuse.
        if (state_ == State::AwaitingStatus) {
            if (accepted_) {
                drop();
            } else {
                leaveTarget();
                end(kDragRefused);
            }
            return;
        }
        // A move queued while waiting goes out now, with the newest coordinates.
        if (positionPending_)
            sendPosition();
    } else if (e->type == atoms.xdndFinished && state_ == State::AwaitingFinish) {
        // Before version 5 a finish carries no answer: the target took the drop.
        const bool taken = version_ < 5 || (e->data.data32[1] & 1) != 0;
        watchTarget(false);
        target_ = XCB_NONE;
        proxy_ = XCB_NONE;
        end(taken ? kDragCopied : kDragRefused);
    }
}

bool XdndDragSource::handle(const xcb_generic_event_t* event)
{
    if (state_ == State::Ended)
        return false;
    const bool dragging = state_ == State::Dragging;
    // Masking with 0x7f drops the sent-event bit, so synthetic events are handled like real ones.
    switch (event->response_type & 0x7f) {
        case XCB_MOTION_NOTIFY: {
            if (!dragging)
                return false;
            const auto* e = reinterpret_cast<const xcb_motion_notify_event_t*>(event);
            modifiers_ = modifiersOf(e->state);
            motion(e->root_x, e->root_y, e->time);
            return true;
        }
        // Presses during a drag are consumed so the frame does not act on them.
        case XCB_BUTTON_PRESS:
            return dragging;
        case XCB_BUTTON_RELEASE: {
            if (!dragging)
                return false;
            const auto* e = reinterpret_cast<const xcb_button_release_event_t*>(event);
            // Wheel turns during the drag are no release.
            if (e->detail >= 4 && e->detail <= 7)
                return true;
            release(e->time);
            return true;
        }
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: {
            if (!dragging)
                return false;
            const auto* e = reinterpret_cast<const xcb_key_press_event_t*>(event);
            VstKeyCode key;
            // Only a press of Escape cancels; other keys and releases are consumed.
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS &&
                frame_.keyboard().translate(e->detail, e->state, key) && key.virt == VKEY_ESCAPE)
                cancel(kDragRefused);
            return true;
        }
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY: {
            if (!dragging)
                return false;
            // Crossings caused by our own grab are no gesture of the frame's; a grab that
            // ends without our release (the window unmapped, the host took it) cancels.
            const auto* e = reinterpret_cast<const xcb_enter_notify_event_t*>(event);
            if (e->mode == XCB_NOTIFY_MODE_UNGRAB && pointerGrabbed_) {
                pointerGrabbed_ = false;
                cancel(kDragRefused);
            }
            return true;
        }
        // Focus changes during a drag are consumed.
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT:
            return dragging;
        case XCB_CLIENT_MESSAGE:
            // Always consumed while the drag lasts, even when onClientMessage ignores the message.
            onClientMessage(reinterpret_cast<const xcb_client_message_event_t*>(event));
            return true;
        case XCB_SELECTION_REQUEST: {
            const auto* e = reinterpret_cast<const xcb_selection_request_event_t*>(event);
            if (e->selection != frame_.atoms().xdndSelection)
                return false;  // the clipboard keeps being served by the frame
            answerSelection(e);
            return true;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            // Only the watched proxy's destruction matters here.
            if (proxy_ == XCB_NONE || e->window != proxy_)
                return false;
            // The target went away (its program ended or closed the window).
            watching_ = false;
            target_ = XCB_NONE;
            proxy_ = XCB_NONE;
            accepted_ = false;
            waitingStatus_ = false;
            positionPending_ = false;
            // While dragging, the next move looks for a new target. Once released, the drag ends
            // as refused.
            if (!dragging)
                end(kDragRefused);
            return true;
        }
        default:
            return false;
    }
}

// Each non-empty file path entry becomes fileUriOf(path) followed by "\r\n", the line ending
// text/uri-list uses. A null source gives an empty list.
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
            list += fileUriOf(path) + "\r\n";
    }
    return list;
}

}  // namespace bf
