// The X11 backend on a real X server (an Xvfb of the test's own): the embedded window, input
// from the X server, screenshots, zoom, XDND drags and the loss of the connection.
#include "PollRunLoop.h"
#include "ToolkitSupport.h"
#include "XvfbServer.h"
#include "gui/toolkit/Buttons.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/x11/X11DragSource.h"
#include "tests/gui/XcbPeer.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>
#include <xcb/xcb.h>

namespace bf::test {
namespace {

// Shorthand for internAtom on the given connection.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    return internAtom(c, name);
}

class X11Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        // Without an Xvfb the whole test is skipped, with the reason given.
        if (!xvfb.start(why))
            GTEST_SKIP() << why;
        // A null display name makes xcb use the DISPLAY environment variable.
        connection = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection));
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        parent = xcb_generate_id(connection);
        // A 945 × 582 window at the root's origin plays the host's parent window, so root and
        // frame coordinates coincide.
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, parent, screen->root, 0, 0, 945, 582, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(connection, parent);
        // Flushing makes the server create and map the parent before the frame embeds into it.
        xcb_flush(connection);
    }
    void TearDown() override
    {
        // The frame is closed before the test's connection goes and the server stops.
        if (frame != nullptr)
            frame->close();
        if (connection != nullptr)
            xcb_disconnect(connection);
        xvfb.stop();
    }

    bool openFrame()
    {
        frame = new CFrame(CRect(0, 0, 945, 582), nullptr);
        // The teal background lets screenPixel tell the frame's painting apart from the parent.
        frame->setBackgroundColor(CColor(0, 128, 128));
        PlatformFrameConfig config;
        // The frame's X traffic runs on this poll loop, which the tests drive with runFor.
        config.runLoop = &loop;
        // The parent window id travels to open as a pointer-sized integer.
        return frame->open(reinterpret_cast<void*>(static_cast<uintptr_t>(parent)),
                           PlatformType::kX11EmbedWindowID, &config);
    }
    xcb_window_t child() const
    {
        // The frame's window is taken as the parent's first child; 0 when there is none.
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
        xcb_window_t window = 0;
        if (tree != nullptr && xcb_query_tree_children_length(tree) > 0)
            window = xcb_query_tree_children(tree)[0];
        // xcb replies are malloc'd and freed with free; free of null does nothing.
        std::free(tree);
        return window;
    }
    bool viewable(xcb_window_t window) const
    {
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr);
        // Viewable means the window and all its ancestors are mapped.
        const bool result = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return result;
    }
    CPoint sizeOf(xcb_window_t window) const
    {
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        const CPoint size = g != nullptr ? CPoint(g->width, g->height) : CPoint();
        std::free(g);
        return size;
    }
    std::vector<uint32_t> xembedInfo(xcb_window_t window) const
    {
        const xcb_atom_t info = atom(connection, "_XEMBED_INFO");
        xcb_get_property_reply_t* p = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, info, info, 0, 2), nullptr);
        std::vector<uint32_t> values;
        if (p != nullptr && p->format == 32) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(p));
            // The value length is in bytes, so dividing by 4 gives the count of 32-bit values.
            values.assign(v, v + xcb_get_property_value_length(p) / 4);
        }
        std::free(p);
        return values;
    }
    // The colour of one pixel of the parent window as the X server shows it.
    CColor screenPixel(int x, int y) const
    {
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, parent, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), 1, 1, ~0u),
            nullptr);
        CColor c;
        if (image != nullptr && xcb_get_image_data_length(image) >= 4) {
            uint32_t v;
            std::memcpy(&v, xcb_get_image_data(image), 4);
            // Red, green and blue are read from bits 16–23, 8–15 and 0–7; with no reply the
            // default CColor is returned.
            c = CColor((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
        }
        std::free(image);
        return c;
    }

    XvfbServer xvfb;
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_window_t parent = 0;
    PollRunLoop loop;
    CFrame* frame = nullptr;
};

TEST_F(X11Window, StartsUnmappedWithXembedInfoAndMapsAtTheEditorSize)
{
    ASSERT_TRUE(openFrame());
    const xcb_window_t window = child();
    ASSERT_NE(window, 0u);
    // The window starts unmapped with XEmbed flags 0; the mapped flag 1 appears only once the loop
    // has run.
    EXPECT_EQ(xembedInfo(window), (std::vector<uint32_t>{0, 0}));
    EXPECT_FALSE(viewable(window));

    // runFor with a predicate returns true as soon as it holds within the time limit.
    EXPECT_TRUE(loop.runFor(2000, [&] { return viewable(window); }));
    EXPECT_EQ(xembedInfo(window), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(sizeOf(window), CPoint(945, 582));
    // A short extra run lets the first paint reach the server before the pixel is read.
    loop.runFor(50);
    EXPECT_TRUE(colorNear(screenPixel(400, 300), CColor(0, 128, 128), 0));
}

TEST_F(X11Window, ZoomResizesTheWindow)
{
    ASSERT_TRUE(openFrame());
    loop.runFor(2000, [&] { return viewable(child()); });
    // 945 × 1.5 = 1417.5 and 582 × 1.5 = 873, truncated to 1417 × 873.
    frame->setZoom(1.5);
    EXPECT_TRUE(loop.runFor(2000, [&] { return sizeOf(child()) == CPoint(1417, 873); }));
}

TEST_F(X11Window, AClickFromTheXServerReachesAControl)
{
    if (!haveProgram("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(openFrame());
    auto* button = new COnOffButton(CRect(100, 100, 140, 140));
    frame->addView(button);
    loop.runFor(2000, [&] { return viewable(child()); });

    // (110, 120) on the root is inside the button's 100–140 square, since the parent sits at the
    // origin.
    ASSERT_EQ(runProgram({"xdotool", "mousemove", "--sync", "110", "120", "click", "1"}), 0);
    // The on-off button goes to 1 once the press and release arrive through the loop.
    EXPECT_TRUE(loop.runFor(3000, [&] { return button->getValue() == 1.f; }));
    CPoint where;
    ASSERT_TRUE(frame->getCurrentMouseLocation(where));
    EXPECT_EQ(where, CPoint(110, 120));
}

TEST_F(X11Window, TheConnectionClosingUnderTheWindowIsSurvived)
{
    ASSERT_TRUE(openFrame());
    frame->addView(new COnOffButton(CRect(0, 0, 10, 10)));
    loop.runFor(2000, [&] { return viewable(child()); });
    // Counted after mapping, when the frame has all its registrations on the loop.
    const size_t registrations = loop.size();

    // Stopping the server cuts the frame's connection under it.
    xvfb.stop();  // the X server goes away
    loop.runFor(300);
    EXPECT_LT(loop.size(), registrations);  // it stopped listening to the dead connection
    // Each of these calls must cope with the dead connection.
    frame->invalid();
    frame->setCursor(kCursorHand);
    frame->setZoom(2.0);
    CPoint where;
    frame->getCurrentMouseLocation(where);
    auto data = makeOwned<CDropSource>("/tmp/x", 7, IDataPackage::kFilePath);
    std::optional<DragResult> result;
    frame->doDrag(data.get(), [&](DragResult r) { result = r; });
    // The result is checked without running the loop, so the error must be reported at once.
    EXPECT_EQ(result, kDragError);
    loop.runFor(100);
    frame->close();
    frame = nullptr;
    // Closing the frame removes every registration it still had on the loop.
    EXPECT_EQ(loop.size(), 0u);
}

// A window of another client that accepts XDND drops and keeps what it received.
class DropWindow
{
public:
    DropWindow(int x, int y)
    {
        // The drop window has its own connection, as a second client would.
        c_ = xcb_connect(nullptr, nullptr);
        xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, s->root, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), 200, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          s->root_visual, XCB_CW_EVENT_MASK, &events);
        const uint32_t version = 5;
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, atom(c_, "XdndAware"),
                            XCB_ATOM_ATOM, 32, 1, &version);
        xcb_map_window(c_, window_);
        xcb_flush(c_);
        // The serving thread starts only after the window is mapped and flushed.
        thread_ = std::thread([this] { serve(); });
    }
    ~DropWindow()
    {
        // The thread is joined before the disconnect because it polls the same connection.
        stop_ = true;
        thread_.join();
        xcb_disconnect(c_);
    }
    std::string received() const
    {
        // received_ is written on the serving thread, so reads take the mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    bool sawEnter() const { return enter_; }

private:
    void send(xcb_window_t to, xcb_atom_t type, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4)
    {
        // Every XDND message carries this window as its first data word, the sender.
        sendClientMessage(c_, to, type, window_, d1, d2, d3, d4);
        xcb_flush(c_);
    }
    void serve()
    {
        const xcb_atom_t enter = atom(c_, "XdndEnter");
        const xcb_atom_t position = atom(c_, "XdndPosition");
        const xcb_atom_t status = atom(c_, "XdndStatus");
        const xcb_atom_t drop = atom(c_, "XdndDrop");
        const xcb_atom_t finished = atom(c_, "XdndFinished");
        const xcb_atom_t copy = atom(c_, "XdndActionCopy");
        const xcb_atom_t selection = atom(c_, "XdndSelection");
        const xcb_atom_t uriList = atom(c_, "text/uri-list");
        const xcb_atom_t property = atom(c_, "BF_DROPPED");
        xcb_window_t source = 0;
        while (!stop_) {
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            // The 20 ms timeout bounds how long a stop request waits.
            poll(&p, 1, 20);
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                // The high bit marks events delivered through SendEvent; masking it lets XDND
                // client messages match.
                const uint8_t type = event->response_type & 0x7f;
                if (type == XCB_CLIENT_MESSAGE) {
                    auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
                    // The sender's window is kept for the status and finished replies.
                    source = m->data.data32[0];
                    if (m->type == enter)
                        enter_ = true;
                    else if (m->type == position)
                        send(source, status, 1, 0, 0, copy);
                    else if (m->type == drop) {
                        // The drop's third word is its timestamp; the selection is asked for as
                        // text/uri-list into BF_DROPPED on this window.
                        xcb_convert_selection(c_, window_, selection, uriList, property,
                                              m->data.data32[2]);
                        xcb_flush(c_);
                    }
                } else if (type == XCB_SELECTION_NOTIFY) {
                    auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(event);
                    xcb_get_property_reply_t* r = xcb_get_property_reply(
                        c_, xcb_get_property(c_, 1, window_, n->property, XCB_ATOM_ANY, 0, 4096),
                        nullptr);
                    if (r != nullptr) {
                        std::lock_guard<std::mutex> lock(mutex_);
                        received_.assign(static_cast<const char*>(xcb_get_property_value(r)),
                                         xcb_get_property_value_length(r));
                    }
                    std::free(r);
                    // Finished is sent with accepted and copy even when the property could not be
                    // read.
                    send(source, finished, 1, copy, 0, 0);
                }
                std::free(event);
            }
        }
    }

    xcb_connection_t* c_;
    xcb_window_t window_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> enter_{false};
    mutable std::mutex mutex_;
    std::string received_;
};

TEST_F(X11Window, DragsOfferAFileAsUriListToAnotherClient)
{
    if (!haveProgram("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(openFrame());
    loop.runFor(2000, [&] { return viewable(child()); });
    // Placed at x 1000, right of the 945-wide parent, so the drag has to leave the frame's window.
    DropWindow target(1000, 100);

    // The button is pressed inside the frame before doDrag, so the drag starts with it held.
    ASSERT_EQ(runProgram({"xdotool", "mousemove", "--sync", "50", "50", "mousedown", "1"}), 0);
    loop.runFor(100);
    // The pointer is moved from another thread because the main thread must keep running the loop;
    // the pauses let each move be answered.
    std::thread hand([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Both moves fall inside the 200 × 200 target at (1000, 100), so positions are exchanged
        // before the release drops.
        runProgram({"xdotool", "mousemove", "1050", "150"});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        runProgram({"xdotool", "mousemove", "1060", "160"});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        runProgram({"xdotool", "mouseup", "1"});
    });
    const std::string path = "/tmp/bf drag.mid";
    // The size includes the terminating NUL.
    auto data = makeOwned<CDropSource>(path.c_str(), static_cast<uint32_t>(path.size() + 1),
                                       IDataPackage::kFilePath);
    std::optional<DragResult> result;
    frame->doDrag(data.get(), [&](DragResult r) { result = r; });
    // The drag runs on the loop's events.
    loop.runFor(10000, [&] { return result.has_value(); });
    hand.join();
    EXPECT_EQ(result, kDragCopied);
    EXPECT_TRUE(target.sawEnter());
    // The space is percent-encoded and the list entry ends with CRLF.
    EXPECT_EQ(target.received(), "file:///tmp/bf%20drag.mid\r\n");
}

TEST_F(X11Window, DragsOverTheOwnWindowReachItsDropTargets)
{
    if (!haveProgram("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    class Target : public IDropTarget
    {
    public:
        // Every enter and move is answered with Copy, so the drop is allowed anywhere on the view.
        DragOperation onDragEnter(DragEventData) override { return DragOperation::Copy; }
        DragOperation onDragMove(DragEventData) override { return DragOperation::Copy; }
        void onDragLeave(DragEventData) override {}
        bool onDrop(DragEventData d) override
        {
            dropped = d.pos;
            return true;
        }
        CPoint dropped{-1, -1};
    };
    ASSERT_TRUE(openFrame());
    // The view spans 300–400 by 300–340, so (350, 320) lands inside it.
    auto* strip = new CView(CRect(300, 300, 400, 340));
    auto target = makeOwned<Target>();
    strip->setDropTarget(target);
    frame->addView(strip);
    loop.runFor(2000, [&] { return viewable(child()); });

    ASSERT_EQ(runProgram({"xdotool", "mousemove", "--sync", "50", "50", "mousedown", "1"}), 0);
    loop.runFor(100);
    std::thread hand([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        runProgram({"xdotool", "mousemove", "350", "320"});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        runProgram({"xdotool", "mouseup", "1"});
    });
    auto data = makeOwned<CDropSource>("/tmp/a.mid", 11, IDataPackage::kFilePath);
    std::optional<DragResult> result;
    frame->doDrag(data.get(), [&](DragResult r) { result = r; });
    // The drag runs on the loop's events.
    loop.runFor(10000, [&] { return result.has_value(); });
    hand.join();
    EXPECT_EQ(result, kDragCopied);
    // The drop point in frame coordinates equals the root coordinates, since the parent sits at
    // the origin.
    EXPECT_EQ(target->dropped, CPoint(350, 320));
}

TEST(UriList, PercentEncodesEveryFilePath)
{
    auto data = makeOwned<CDropSource>();
    const std::string a = "/home/ü/a b.mid";
    data->add(a.c_str(), static_cast<uint32_t>(a.size() + 1), IDataPackage::kFilePath);
    // Only file-path entries go into the list; the text entry is left out, and ü's UTF-8 bytes are
    // encoded as %C3%BC.
    data->add("text", 4, IDataPackage::kText);
    EXPECT_EQ(uriListOf(data.get()), "file:///home/%C3%BC/a%20b.mid\r\n");
}

TEST(UriList, FileUrisNameTheirPathsBack)
{
    const struct
    {
        const char* uri;
        const char* path;
    } cases[] = {
        {"file:///home/%C3%BC/a%20b.mid", "/home/\xC3\xBC/a b.mid"},
        {"file://localhost/tmp/x%25y", "/tmp/x%y"},
        {"file:///tmp/bad%zz%4", "/tmp/bad%zz%4"},  // broken escapes stay as they are
        {"file://other-host/tmp/x", ""},
        {"http://example.org/x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathOfFileUri(c.uri), c.path) << c.uri;
    const std::string odd = "/tmp/a b#%\x01.mid";
    // Space, '#', '%' and a control byte must survive encoding and decoding unchanged.
    EXPECT_EQ(pathOfFileUri(fileUriOf(odd)), odd);
}

}  // namespace
}  // namespace bf::test
