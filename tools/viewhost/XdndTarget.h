#pragma once
// The drop-target side of XDND on a window of the host's own X connection, served by the
// host's loop: what a DAW's track does with a file dragged onto it. It takes text/uri-list
// (or only plain text, when asked to), reads the dropped file while the drag is still in
// progress (before it answers XdndFinished) and keeps what it found.
//
// Thread: the host's loop thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace bf::viewhost {

class XdndTarget
{
public:
    // How the target behaves, so that hosts of every kind can be played.
    struct Behaviour
    {
        bool answer = true;          // false: never answers a position nor a drop
        bool accept = true;          // false: answers every position with "no"
        bool plainTextOnly = false;  // asks for text/plain instead of text/uri-list
        int conversions = 1;         // how often the data is asked for at the drop
        uint32_t version = 5;        // the XdndAware version it announces
    };
    struct Drop
    {
        std::string uri;        // the first line received
        std::string path;       // its local file path
        size_t bytes = 0;       // the file's size (0: it could not be read)
        std::string trackName;  // of a MIDI file
        int32_t bars = 0;       // length of a MIDI file in whole notes, rounded up
        bool midi = false;      // the file read as a standard MIDI file
    };

    // Makes `window` of `connection` XDND-aware; the whole window takes drops.
    XdndTarget(xcb_connection_t* connection, xcb_window_t window);
    XdndTarget(xcb_connection_t* connection, xcb_window_t window, Behaviour behaviour);
    XdndTarget(const XdndTarget&) = delete;
    XdndTarget& operator=(const XdndTarget&) = delete;

    // Makes this target's window the XdndProxy of `window` (as desktops route drops to a
    // window of another program or thread): drags over `window` are served here.
    void proxyFor(xcb_window_t window);
    // Takes a client message or selection notify meant for the target; false for others.
    bool handle(const xcb_generic_event_t* event);

    const std::vector<Drop>& drops() const { return drops_; }
    // Something is being dragged over the window and was accepted.
    bool hovering() const { return hovering_; }
    // Called after each drop has been read.
    std::function<void(const Drop&)> onDrop;
    // Called when a drag enters the window.
    std::function<void()> onEnter;
    // Called whenever hovering() changes.
    std::function<void()> onChange;

private:
    xcb_atom_t atom(const char* name) const;
    void send(xcb_window_t to, xcb_atom_t type, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4);
    void reset();
    void requestData();
    void received(const xcb_selection_notify_event_t* e);
    void finish(bool taken);
    void setHovering(bool on);

    xcb_connection_t* c_;
    xcb_window_t window_;
    xcb_window_t served_;  // the window drags are over: this one, or the one proxied
    Behaviour behaviour_;
    xcb_atom_t enter_, position_, status_, leave_, drop_, finished_, actionCopy_, typeList_,
        selection_, uriList_, textPlain_, property_;

    xcb_window_t source_ = XCB_NONE;
    std::vector<xcb_atom_t> types_;
    bool accepted_ = false;
    bool dropping_ = false;
    int conversionsLeft_ = 0;
    uint32_t dropTime_ = XCB_CURRENT_TIME;
    std::string data_;
    bool hovering_ = false;
    std::vector<Drop> drops_;
};

}  // namespace bf::viewhost
