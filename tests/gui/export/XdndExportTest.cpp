// The exporter in a real X11 window (an Xvfb of the test's own): items and compositions
// dragged out to a drop-target program of another X connection arrive as file URIs whose MIDI
// files hold the exported notes; refusing and vanishing targets; the clipboard served to
// other clients.
#include "DropTargetProcess.h"
#include "ExportSupport.h"
#include "X11ExportFixture.h"
#include "gui/editor/GuiExport.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/x11/ChildProcess.h"
#include "tests/gui/PollRunLoop.h"
#include "tests/gui/XcbPeer.h"
#include "tests/gui/XvfbServer.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <xcb/xcb.h>

namespace bf::test {
namespace {

namespace fs = std::filesystem;

// Short name for internAtom so the selection calls below fit on one line. Atoms belong to the
// server, so an id fetched on one connection to this Xvfb is also valid on another.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    return internAtom(c, name);
}

class XdndExport : public X11ExportFixture
{
protected:
    // Presses on the row, then moves the pointer to (x, y) and lets go, while the exporter's
    // drag runs. Returns the drag's result.
    DragResult dragTo(const MidiExportRequest& request, int x, int y)
    {
        // --sync makes xdotool wait until the pointer has reached (50, 50) before pressing, so the
        // button goes down on the row and not on the way there.
        EXPECT_EQ(runProgram({"xdotool", "mousemove", "--sync", "50", "50", "mousedown", "1"}), 0);
        // Gives the loop 100 ms to dispatch the press before dragOut is called, so the drag starts
        // with the button already held.
        loop.runFor(100);
        // The pointer is moved from another thread because the drag's result only arrives while
        // this thread turns the loop; sleeping here would starve the drag of its events.
        std::thread hand([x, y] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // Stops 10 pixels short of the drop point first, so the target gets a motion near it
            // and then one onto it, instead of a single jump.
            runProgram({"xdotool", "mousemove", std::to_string(x - 10), std::to_string(y - 10)});
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            runProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // The 300 ms pause lets the source and the target finish exchanging position and
            // status before the release turns into the drop.
            runProgram({"xdotool", "mouseup", "1"});
        });
        const auto start = Clock::now();
        std::optional<DragResult> result;
        // The callback fires on some later loop turn; until then result stays empty, and that is
        // what the loop's predicate watches.
        exporter->dragOut(row, request, [&](DragResult r) { result = r; });
        // The drag lives on the loop's events, as in a host.
        loop.runFor(20000, [&] { return result.has_value(); });
        // Joined only after the loop returns, so the release has been sent even when the drag
        // ended before the button went up.
        hand.join();
        // Measured from before dragOut, so it includes the thread's 800 ms of fixed sleeps.
        dragSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        // A drag that gives no result within 20 s counts as kDragError, so the tests' expectations
        // fail instead of reading an empty optional.
        return result.value_or(kDragError);
    }

    // Seconds the most recent dragTo took; tests read it after the call.
    double dragSeconds = 0;
};

TEST_F(XdndExport, AnItemDraggedOutArrivesAsAFileUriWithTheGroovesNotes)
{
    // A separate program on its own X connection, placed at (1000, 100), that writes what it
    // received to target.txt; the drop at (1050, 150) is 50 pixels right of and below that point.
    DropTarget target("accept", 1000, 100, world.root / "target.txt");
    ASSERT_TRUE(target.waitReady());
    EXPECT_EQ(dragTo(item(0), 1050, 150), kDragCopied);
    EXPECT_EQ(target.wait(), 0);
    EXPECT_EQ(target.line("types"), "text/uri-list UTF8_STRING text/plain");
    const std::string uris = target.line("uris");
    // A text/uri-list line ends in CRLF. The target's line keeps the \r, and it is cut off before
    // the URI is turned into a path.
    ASSERT_EQ(uris.substr(uris.size() - 1), "\r");
    const std::string path = pathOfUri(uris.substr(0, uris.size() - 1));
    // The dropped URI names the exporter's temporary file itself, not a copy made for the target.
    EXPECT_EQ(path, world.temporaryPath());
    std::vector<SmfNote> expected;
    appendExpected(expected, twoBarBeat());
    expectMidiFile(path, expected);
}

TEST_F(XdndExport, ACompositionDraggedOutArrivesWithEveryBlock)
{
    MidiExportRequest request;
    request.kind = MidiExportRequest::kComposition;
    // The same offset of 30 is passed to appendExpected for each block, so every expected velocity
    // is raised by the same amount.
    request.velocityOffset = 30;
    std::vector<SmfNote> expected;
    // Slots 1, 0, 1: the repeated groove must add its notes a second time, at its own position.
    for (int32_t groove : {1, 0, 1}) {
        auto block = makeCompositionBlock(world.library, GrooveFixture::grooveSlot(groove));
        ASSERT_TRUE(block.has_value());
        // shift adds up the bars of the blocks already pushed, so each block's notes start where
        // the previous block ended; with a first block of two bars, the second starts at bar 2.
        double shift = 0;
        for (const CompositionBlock& b : request.blocks)
            shift += b.bars;
        appendExpected(expected, groove == 0 ? twoBarBeat() : eighthHats(), shift, 30);
        request.blocks.push_back(*block);
    }
    DropTarget target("accept", 1000, 100, world.root / "target.txt");
    ASSERT_TRUE(target.waitReady());
    EXPECT_EQ(dragTo(request, 1050, 150), kDragCopied);
    EXPECT_EQ(target.wait(), 0);
    const std::string uris = target.line("uris");
    // Cuts at the first \r, so only the first URI of the list is read.
    const std::string path = pathOfUri(uris.substr(0, uris.find('\r')));
    expectMidiFile(path, expected, kCompositionTrackName);
}

TEST_F(XdndExport, ARefusingTargetGivesRefusedAndTheFileStays)
{
    DropTarget target("refuse", 1000, 100, world.root / "target.txt");
    ASSERT_TRUE(target.waitReady());
    // A refusing target ends the drag as kDragRefused; the test does not wait for the target to
    // exit.
    EXPECT_EQ(dragTo(item(0), 1050, 150), kDragRefused);
    std::vector<SmfNote> expected;
    appendExpected(expected, twoBarBeat());
    // The refused drop leaves the temporary file in place, still holding the exported notes.
    expectMidiFile(world.temporaryPath(), expected);
}

TEST_F(XdndExport, ATargetWhoseConnectionClosesInTheDragEndsItCleanly)
{
    DropTarget target("vanish", 1000, 100, world.root / "target.txt");
    ASSERT_TRUE(target.waitReady());
    // Losing the target's connection in mid-drag is reported as a refusal, not as kDragError.
    EXPECT_EQ(dragTo(item(0), 1050, 150), kDragRefused);
    EXPECT_EQ(target.wait(), 0);
    // Staying under 5 s shows the drag ended when the connection closed, not at dragTo's 20 s
    // limit.
    EXPECT_LT(dragSeconds, 5.0) << dragSeconds;
    EXPECT_TRUE(fs::is_regular_file(world.temporaryPath()));
    // The window goes on working: a second drag to a live target succeeds.
    DropTarget second("accept", 700, 100, world.root / "second.txt");
    ASSERT_TRUE(second.waitReady());
    EXPECT_EQ(dragTo(item(1), 750, 150), kDragCopied) << second.output();
    EXPECT_EQ(second.wait(), 0);
}

// Asks for the CLIPBOARD selection as `target` from a client of its own while the frame's loop
// runs; the answer's bytes, or "<none>" when refused.
std::string readClipboard(PollRunLoop& loop, const char* target)
{
    // A second connection, so the request comes from a different client. A null display name lets
    // the DISPLAY environment variable choose the server.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // The requestor needs a window, because the owner answers by writing a property on it; a 1x1
    // window is enough.
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const xcb_atom_t property = atom(c, "BF_CLIP");
    // Asks the CLIPBOARD owner to convert its contents to `target` and store them in BF_CLIP on w.
    xcb_convert_selection(c, w, atom(c, "CLIPBOARD"), atom(c, target), property, XCB_CURRENT_TIME);
    xcb_flush(c);
    std::string result = "<timeout>";
    // The frame answers only while its loop runs, so this connection is polled from the loop's
    // predicate. Three seconds without a SelectionNotify leave "<timeout>".
    loop.runFor(3000, [&] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            // The mask clears the bit X sets on events sent by another client. A SelectionNotify
            // from the owner always arrives that way.
            const bool notify = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
            if (notify) {
                auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(event);
                result = "<none>";
                // A property of None means the owner refused this target.
                if (n->property != XCB_NONE) {
                    xcb_get_property_reply_t* r = xcb_get_property_reply(
                        c, xcb_get_property(c, 1, w, property, XCB_ATOM_ANY, 0, 65536), nullptr);
                    if (r != nullptr)
                        result.assign(static_cast<const char*>(xcb_get_property_value(r)),
                                      static_cast<size_t>(xcb_get_property_value_length(r)));
                    std::free(r);
                }
            }
            // Every event is freed; the notify is freed only after its property data has been
            // copied.
            std::free(event);
            if (notify)
                return true;
        }
        return false;
    });
    xcb_disconnect(c);
    return result;
}

TEST_F(XdndExport, CopyFilePathServesThePathToOtherClientsUntilOneTakesTheClipboard)
{
    ASSERT_TRUE(exporter->copyPath(item(0)));
    const std::string path = world.temporaryPath();
    // Each of the four text targets must give the same bytes, the file's path.
    for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(readClipboard(loop, target), path);
    }
    const std::string targets = readClipboard(loop, "TARGETS");
    // TARGETS is answered as a list of 32-bit atoms, so five atoms take 20 bytes.
    EXPECT_EQ(targets.size(), 5 * sizeof(uint32_t));
    EXPECT_EQ(readClipboard(loop, "image/png"), "<none>");

    // Another client takes the clipboard: the frame lets go.
    const xcb_window_t other = xcb_generate_id(host);
    // Created on the host connection under parent; taking ownership from another window makes the
    // server send the frame a SelectionClear.
    xcb_create_window(host, XCB_COPY_FROM_PARENT, other, parent, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(host, other, atom(host, "CLIPBOARD"), XCB_CURRENT_TIME);
    xcb_flush(host);
    // 200 ms for the frame's loop to process the clear.
    loop.runFor(200);
    // The frame may own it again.
    ASSERT_TRUE(exporter->copyPath(item(1)));
    // The same path as before, because world.temporaryPath() is one path whichever item was
    // copied.
    EXPECT_EQ(readClipboard(loop, "UTF8_STRING"), path);
}

}  // namespace
}  // namespace bf::test
