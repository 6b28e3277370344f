// The exporter's drags in a host whose one thread runs the loop for both the plug-in's window
// and a drop target of its own (as a DAW's track is): the target must be able to answer, and
// to read the file, while the drag is in progress. The pointer is moved by xdotool from a
// thread of the test (the user's hand), never by the loop's thread.
#include "ExportSupport.h"
#include "X11ExportFixture.h"
#include "gui/editor/GuiExport.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/platform/PlatformFrame.h"
#include "tests/gui/PollRunLoop.h"
#include "tests/gui/XcbPeer.h"
#include "tests/gui/XvfbServer.h"
#include "tools/viewhost/XdndTarget.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace bf::test {
namespace {

using viewhost::XdndTarget;

class SameThreadDrop : public X11ExportFixture
{
protected:
    void SetUp() override
    {
        X11ExportFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        loop.addFileDescriptor(xcb_get_file_descriptor(host), [this] { serveHost(); });
        // The host's clock: a timer whose longest gap tells whether the loop ever stalled.
        loop.addTimer(5, [this] {
            const auto now = Clock::now();
            if (lastTick && now - *lastTick > longestGap)
                longestGap = now - *lastTick;
            lastTick = now;
        });
    }
    void TearDown() override
    {
        target.reset();
        X11ExportFixture::TearDown();
    }

    // A track window at 1000, 100 whose target behaves as told.
    void makeTarget(XdndTarget::Behaviour behaviour = XdndTarget::Behaviour())
    {
        track = window(1000, 100, 300, 200);
        target = std::make_unique<XdndTarget>(host, track, behaviour);
        target->onDrop = [this](const XdndTarget::Drop&) { readWhileDragging = !ended(); };
        loop.runFor(100);
    }
    void serveHost()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(host)) {
            if (target)
                target->handle(event);
            std::free(event);
        }
    }
    bool ended() const { return result.has_value(); }

    // Presses in the plug-in's window, starts the exporter's drag, and serves the loop while
    // the hand moves to (x, y) and does `finally` ("mouseup 1" or "key Escape").
    void dragTo(const MidiExportRequest& request, int x, int y,
                std::vector<std::string> finally = {"mouseup", "1"}, int holdMs = 300)
    {
        EXPECT_EQ(runProgram({"xdotool", "mousemove", "--sync", "50", "50", "mousedown", "1"}), 0);
        loop.runFor(100);
        result.reset();
        std::thread hand([=] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            runProgram({"xdotool", "mousemove", std::to_string(x - 10), std::to_string(y - 10)});
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            runProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::vector<std::string> last{"xdotool"};
            last.insert(last.end(), finally.begin(), finally.end());
            runProgram(last);
            // A left button still down after Escape is let go.
            runProgram({"xdotool", "mouseup", "1"});
        });
        const auto start = Clock::now();
        exporter->dragOut(row, request, [this](DragResult r) { result = r; });
        loop.runFor(holdMs + 15000, [this] { return ended(); });
        hand.join();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        loop.runFor(100);
    }
    // True when no client holds the pointer (another client can grab it).
    bool pointerFree()
    {
        xcb_grab_pointer_reply_t* grab = xcb_grab_pointer_reply(
            host,
            xcb_grab_pointer(host, 0, screen->root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                             XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
            nullptr);
        const bool free = grab != nullptr && grab->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(grab);
        xcb_ungrab_pointer(host, XCB_CURRENT_TIME);
        xcb_flush(host);
        return free;
    }
    using Clock = std::chrono::steady_clock;
    xcb_window_t track = 0;
    std::unique_ptr<XdndTarget> target;
    std::optional<DragResult> result;
    bool readWhileDragging = false;
    double seconds = 0;
    std::optional<Clock::time_point> lastTick;
    Clock::duration longestGap{};
};

TEST_F(SameThreadDrop, ItemsAndCompositionsReachATargetOnTheSameThreadWhichReadsThemInTheDrag)
{
    makeTarget();
    dragTo(item(0), 1100, 150);
    EXPECT_EQ(result, kDragCopied);
    ASSERT_EQ(target->drops().size(), 1u);
    const XdndTarget::Drop& groove = target->drops()[0];
    EXPECT_EQ(groove.path, world.temporaryPath());
    EXPECT_TRUE(groove.midi);
    EXPECT_EQ(groove.bars, 2);
    EXPECT_TRUE(readWhileDragging);

    MidiExportRequest composition;
    composition.kind = MidiExportRequest::kComposition;
    for (int32_t index : {0, 1}) {
        auto block = makeCompositionBlock(world.library, GrooveFixture::grooveSlot(index));
        ASSERT_TRUE(block.has_value());
        composition.blocks.push_back(*block);
    }
    dragTo(composition, 1150, 200);
    EXPECT_EQ(result, kDragCopied);
    ASSERT_EQ(target->drops().size(), 2u);
    EXPECT_EQ(target->drops()[1].trackName, kCompositionTrackName);
    EXPECT_TRUE(readWhileDragging);
    EXPECT_TRUE(pointerFree());
}

TEST_F(SameThreadDrop, TheLoopKeepsItsClockThroughoutALongDrag)
{
    makeTarget();
    lastTick.reset();
    longestGap = {};
    dragTo(item(0), 1100, 150, {"mouseup", "1"}, 3000);
    EXPECT_EQ(result, kDragCopied);
    const double gapMs = std::chrono::duration<double, std::milli>(longestGap).count();
    std::printf("longest gap between loop ticks during a %.1f s drag: %.1f ms\n", seconds, gapMs);
    RecordProperty("longest_gap_ms", std::to_string(gapMs));
    // A loop that waited for the target would stop for the whole drag.
    EXPECT_LT(gapMs, 1000.0);
}

TEST_F(SameThreadDrop, TargetsOfEveryKindAnswerAsTheyAre)
{
    struct Case
    {
        const char* name;
        XdndTarget::Behaviour behaviour;
        DragResult expected;
    };
    const Case cases[] = {
        {"plain text only", {true, true, true, 1, 5}, kDragCopied},
        {"asks three times", {true, true, false, 3, 5}, kDragCopied},
        {"version 3", {true, true, false, 1, 3}, kDragCopied},
        {"refuses", {true, false, false, 1, 5}, kDragRefused},
        {"never answers", {false, true, false, 1, 5}, kDragRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeTarget(c.behaviour);
        dragTo(item(1), 1100, 150);
        EXPECT_EQ(result, c.expected);
        EXPECT_LT(seconds, 8.0);
        EXPECT_EQ(target->drops().size(), c.expected == kDragCopied ? 1u : 0u);
        if (c.expected == kDragCopied) {
            EXPECT_TRUE(target->drops()[0].midi);
        }
        EXPECT_TRUE(pointerFree());
        target.reset();
        xcb_destroy_window(host, track);
        xcb_flush(host);
    }
    // The file a refusing target did not take stays.
    EXPECT_TRUE(std::filesystem::is_regular_file(world.temporaryPath()));
}

TEST_F(SameThreadDrop, ATrackServedThroughAProxyWindowGetsTheDrop)
{
    // The track window itself is not XDND-aware; its XdndProxy names a hidden window that is.
    track = window(1000, 100, 300, 200);
    const xcb_window_t proxy = xcb_generate_id(host);
    xcb_create_window(host, XCB_COPY_FROM_PARENT, proxy, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    target = std::make_unique<XdndTarget>(host, proxy);
    target->proxyFor(track);
    loop.runFor(100);
    dragTo(item(0), 1100, 150);
    EXPECT_EQ(result, kDragCopied);
    ASSERT_EQ(target->drops().size(), 1u);
    EXPECT_TRUE(target->drops()[0].midi);
}

TEST_F(SameThreadDrop, EscapeCancelsAndLetsThePointerGo)
{
    makeTarget();
    dragTo(item(0), 1100, 150, {"key", "Escape"});
    EXPECT_EQ(result, kDragRefused);
    EXPECT_TRUE(target->drops().empty());
    EXPECT_FALSE(target->hovering());
    EXPECT_TRUE(pointerFree());
}

TEST_F(SameThreadDrop, StrayMessagesASecondDragAndAClosingWindowLeaveNoGrab)
{
    makeTarget();
    EXPECT_EQ(runProgram({"xdotool", "mousemove", "--sync", "50", "50", "mousedown", "1"}), 0);
    loop.runFor(100);
    exporter->dragOut(row, item(0), [this](DragResult r) { result = r; });
    loop.runFor(100);
    EXPECT_FALSE(ended());
    // A status for a window the drag never entered and a finish without a drop are ignored.
    const auto plugin = static_cast<xcb_window_t>(
        reinterpret_cast<uintptr_t>(frame->getPlatformFrame()->getNativeHandle()));
    const xcb_window_t stranger = window(10, 450, 20, 20);
    sendClientMessage(host, plugin, internAtom(host, "XdndStatus"), stranger, 1, 0, 0, 0);
    sendClientMessage(host, plugin, internAtom(host, "XdndFinished"), stranger, 1, 0, 0, 0);
    xcb_flush(host);
    loop.runFor(200);
    EXPECT_FALSE(ended());
    // A second drag while the first runs starts nothing.
    std::optional<DragResult> second;
    exporter->dragOut(row, item(1), [&](DragResult r) { second = r; });
    EXPECT_EQ(second, kDragError);
    // The host closes the editor in the middle of the drag.
    frame->close();
    frame = nullptr;
    EXPECT_EQ(result, kDragError);
    loop.runFor(100);
    EXPECT_TRUE(pointerFree());
    runProgram({"xdotool", "mouseup", "1"});
}

}  // namespace
}  // namespace bf::test
