/*
 * Serves the receiving side of XDND for one window. The constructor interns the protocol atoms and
 * sets XdndAware. The host then passes each event to handle(), which follows a drag from XdndEnter
 * (records the source and collects the offered types) through XdndPosition (answers XdndStatus and
 * updates hovering) to XdndDrop. At the drop it asks the selection owner to convert the data into
 * a property of window_. The resulting SelectionNotify reaches received(), which reads the data
 * (asking again while conversions are left), reads the named file, parses it as MIDI, records a
 * Drop, sends XdndFinished and clears the drag state. Behaviour lets the target stay silent,
 * refuse, ask for plain text or ask several times.
 */
#include "tools/viewhost/XdndTarget.h"

#include "grooves/MidiFile.h"
#include "gui/toolkit/DragAndDrop.h"
#include "gui/toolkit/x11/X11Atoms.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace bf::viewhost {

namespace {

// Dropped files larger than this are not read.
constexpr size_t kMaxFileBytes = 16u << 20;
// Selection data larger than this is not taken.
constexpr uint32_t kMaxDataWords = 1u << 16;

}  // namespace

// Delegates with the default Behaviour.
XdndTarget::XdndTarget(xcb_connection_t* connection, xcb_window_t window)
    : XdndTarget(connection, window, Behaviour())
{}

// served_ starts as the window itself; proxyFor moves it to the proxied window.
XdndTarget::XdndTarget(xcb_connection_t* connection, xcb_window_t window, Behaviour behaviour)
    : c_(connection), window_(window), served_(window), behaviour_(behaviour)
{
    // Each atom() call is a blocking round trip to the server.
    enter_ = atom("XdndEnter");
    position_ = atom("XdndPosition");
    status_ = atom("XdndStatus");
    leave_ = atom("XdndLeave");
    drop_ = atom("XdndDrop");
    finished_ = atom("XdndFinished");
    actionCopy_ = atom("XdndActionCopy");
    typeList_ = atom("XdndTypeList");
    selection_ = atom("XdndSelection");
    uriList_ = atom("text/uri-list");
    textPlain_ = atom("text/plain");
    // The property of window_ that the selection owner writes the converted data into.
    property_ = atom("BF_XDND_DATA");
    const uint32_t version = behaviour_.version;
    // XdndAware holds one 32-bit value: the protocol version announced.
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, atom("XdndAware"), XCB_ATOM_ATOM, 32, 1,
                        &version);
    xcb_flush(c_);
}

xcb_atom_t XdndTarget::atom(const char* name) const
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    // A failed request yields XCB_ATOM_NONE.
    const xcb_atom_t a = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

void XdndTarget::proxyFor(xcb_window_t window)
{
    // From here on, handle() takes only client messages about `window`. SelectionNotify still
    // arrives for window_, because requestData names window_ as the requestor.
    served_ = window;
    // Both windows name the proxy; sources then talk to the proxy about `window`.
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, atom("XdndProxy"), XCB_ATOM_WINDOW, 32,
                        1, &window_);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, atom("XdndProxy"), XCB_ATOM_WINDOW, 32,
                        1, &window_);
    xcb_flush(c_);
}

void XdndTarget::send(xcb_window_t to, xcb_atom_t type, uint32_t d1, uint32_t d2, uint32_t d3,
                      uint32_t d4)
{
    // The first data word is always served_, the window the drag is over.
    sendClientMessage(c_, to, to, type, {served_, d1, d2, d3, d4});
    xcb_flush(c_);
}

void XdndTarget::setHovering(bool on)
{
    // onChange fires only on a real change.
    if (on == hovering_)
        return;
    hovering_ = on;
    if (onChange)
        onChange();
}

void XdndTarget::reset()
{
    // With source_ at NONE, later position, leave and drop messages are ignored until the next
    // XdndEnter. setHovering runs last, so onChange sees the cleared state.
    source_ = XCB_NONE;
    types_.clear();
    accepted_ = false;
    dropping_ = false;
    conversionsLeft_ = 0;
    data_.clear();
    setHovering(false);
}

void XdndTarget::requestData()
{
    const xcb_atom_t wanted = behaviour_.plainTextOnly ? textPlain_ : uriList_;
    // The conversion uses the timestamp of the XdndDrop. Its answer comes back as a
    // SelectionNotify, which handle() passes to received().
    xcb_convert_selection(c_, window_, selection_, wanted, property_, dropTime_);
    xcb_flush(c_);
}

void XdndTarget::finish(bool taken)
{
    // No XdndFinished is sent without a known source. Taken: 1 with the copy action; refused: 0
    // with None.
    if (source_ != XCB_NONE)
        send(source_, finished_, taken ? 1u : 0u, taken ? actionCopy_ : xcb_atom_t{XCB_ATOM_NONE},
             0, 0);
    // Reset comes after the send, because send needs source_.
    reset();
}

void XdndTarget::received(const xcb_selection_notify_event_t* e)
{
    std::string text;
    if (e->property != XCB_NONE) {
        // delete = 1 removes the property once it is read, so the next conversion writes it
        // afresh. Only 8-bit data is taken.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 1, window_, e->property, XCB_ATOM_ANY, 0, kMaxDataWords),
            nullptr);
        if (reply != nullptr && reply->format == 8)
            text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                        static_cast<size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    // An empty or failed conversion keeps the earlier data, so with several conversions the last
    // non-empty one wins.
    if (!text.empty())
        data_ = text;
    // conversionsLeft_ is at least 1 at the drop. With conversions = 3, two more requests go out
    // before the data is used.
    if (--conversionsLeft_ > 0) {
        // Some hosts ask again (for another type, or the same once more) before they finish.
        requestData();
        return;
    }
    Drop drop;
    // Only the first line is kept. With no line break, npos keeps the whole string.
    drop.uri = data_.substr(0, data_.find_first_of("\r\n"));
    // With plainTextOnly the received text is used as the path as it stands.
    drop.path = behaviour_.plainTextOnly ? drop.uri : pathOfFileUri(drop.uri);
    // The file is read now, while the source still waits for our XdndFinished.
    std::ifstream in(drop.path, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (in) {
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0);
        // An empty, unreadable or larger-than-16-MiB file leaves bytes empty, so drop.bytes is 0.
        if (size > 0 && static_cast<size_t>(size) <= kMaxFileBytes) {
            bytes.resize(static_cast<size_t>(size));
            in.read(reinterpret_cast<char*>(bytes.data()), size);
            if (!in)
                bytes.clear();
        }
    }
    drop.bytes = bytes.size();
    if (!bytes.empty()) {
        MidiFile file;
        file.read(bytes.data(), bytes.size());
        // Counts as MIDI when the parsed format is non-negative, the division positive and there
        // is at least one track.
        drop.midi = file.format() >= 0 && file.division() > 0 && file.trackCount() > 0;
        drop.trackName = file.trackName();
        // The integer part of the length plus one: exported files end just before a bar line.
        drop.bars = file.longestLength();
    }
    // The drop is recorded before finish(); reset() leaves drops_ alone, so drops_.back() is still
    // this drop for onDrop. It counts as taken whenever a path gave bytes, MIDI or not.
    drops_.push_back(drop);
    finish(!drop.path.empty() && drop.bytes > 0);
    if (onDrop)
        onDrop(drops_.back());
}

bool XdndTarget::handle(const xcb_generic_event_t* event)
{
    // The high bit marks events sent with SendEvent. Masking it lets synthetic events count too.
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_SELECTION_NOTIFY) {
        const auto* e = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        // Notifications for other requestors or selections are left to other handlers. Ours that
        // come outside a drop are still taken.
        if (e->requestor != window_ || e->selection != selection_)
            return false;
        if (dropping_)
            received(e);
        return true;
    }
    if (type != XCB_CLIENT_MESSAGE)
        return false;
    const auto* e = reinterpret_cast<const xcb_client_message_event_t*>(event);
    // Messages about other windows, or not in 32-bit format, are not ours.
    if (e->window != served_ || e->format != 32)
        return false;
    // Every XDND message names the source window in its first data word.
    const xcb_window_t from = e->data.data32[0];
    if (e->type == enter_) {
        // A new enter discards any earlier drag state, even a drop still being read.
        reset();
        source_ = from;
        // Bit 0 means the source offers more than three types, listed in its XdndTypeList. Up to
        // 64 atoms are read.
        if (e->data.data32[1] & 1) {
            xcb_get_property_reply_t* list = xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, from, typeList_, XCB_ATOM_ATOM, 0, 64), nullptr);
            if (list != nullptr && list->format == 32) {
                const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(list));
                types_.assign(atoms, atoms + xcb_get_property_value_length(list) / 4);
            }
            std::free(list);
        }
        // The three inline types are appended as well, so a type may appear twice, which find()
        // does not mind.
        for (int i = 2; i <= 4; ++i)
            if (e->data.data32[i] != XCB_ATOM_NONE)
                types_.push_back(e->data.data32[i]);
        if (onEnter)
            onEnter();
        return true;
    }
    // Returned as true so the message is still taken.
    if (from != source_ || source_ == XCB_NONE)
        return true;  // a message of a drag we never saw enter
    if (e->type == position_) {
        // No status is sent during a drop, and never when answer is false.
        if (dropping_ || !behaviour_.answer)
            return true;
        // The whole window takes drops: positions come only while the pointer is over it.
        const xcb_atom_t wanted = behaviour_.plainTextOnly ? textPlain_ : uriList_;
        const bool offered = std::find(types_.begin(), types_.end(), wanted) != types_.end();
        accepted_ = offered && behaviour_.accept;
        // Bit 0 accepts; bit 1 asks for position messages throughout. The empty rectangle (0, 0)
        // covers nothing.
        send(source_, status_, accepted_ ? 3u : 2u, 0, 0,
             accepted_ ? actionCopy_ : xcb_atom_t{XCB_ATOM_NONE});
        setHovering(accepted_);
        return true;
    }
    if (e->type == leave_) {
        // A leave during a drop is ignored so the conversion can finish.
        if (!dropping_)
            reset();
        return true;
    }
    if (e->type == drop_) {
        if (!behaviour_.answer)
            return true;
        // A refused drop, or a second drop while one is being read, sends XdndFinished(0) and
        // resets. A conversion still pending is then dropped too, since received() runs only while
        // dropping_ is set.
        if (!accepted_ || dropping_) {
            finish(false);
            return true;
        }
        dropping_ = true;
        // The drop's timestamp, used for the conversion.
        dropTime_ = e->data.data32[2];
        // Zero or negative conversions still ask once.
        conversionsLeft_ = std::max(1, behaviour_.conversions);
        requestData();
        return true;
    }
    // Other message types from the current source are taken without reply.
    return true;
}

}  // namespace bf::viewhost
