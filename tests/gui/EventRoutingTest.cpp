// How the frame routes mouse, wheel and key events, with modal views, zoom and capture.
#include "ToolkitSupport.h"

#include <gtest/gtest.h>

namespace bf::test {
namespace {

using Log = std::vector<std::string>;

// Each test gets a fresh 200×100 window and an empty log; the views append lines such as "b down
// 30,30" to it.
class EventRouting : public ::testing::Test
{
protected:
    HeadlessWindow window{200, 100};
    Log log;
};

TEST_F(EventRouting, TheTopmostViewTakesTheClickAndKeepsTheGesture)
{
    window.add(new LogView(CRect(0, 0, 50, 50), "a", log));
    // Added after "a", so "b" lies above it where the two overlap.
    window.add(new LogView(CRect(20, 20, 70, 70), "b", log));
    window.host->mouseDown(CPoint(30, 30));
    // With the button still held this is part of the drag; the view pressed keeps the moves and
    // the up even outside its rectangle, and its exit comes only after the release.
    window.host->mouseMove(CPoint(150, 90), kLButton);  // outside both
    window.host->mouseUp(CPoint(150, 90));
    EXPECT_EQ(log, (Log{"b entered 30,30", "b down 30,30", "b moved 150,90", "b up 150,90",
                        "b exited 150,90"}));
}

TEST_F(EventRouting, AClickNotTakenPassesToTheViewBelow)
{
    window.add(new LogView(CRect(0, 0, 50, 50), "a", log));
    auto* b = window.add(new LogView(CRect(20, 20, 70, 70), "b", log));
    // Refusing the down makes the frame offer the same click to the view beneath. "a" gets no
    // "entered", because the mouse stays over "b", which also sees no up.
    b->downResult = kMouseEventNotImplemented;
    window.host->mouseDown(CPoint(30, 30));
    window.host->mouseUp(CPoint(30, 30));
    EXPECT_EQ(log, (Log{"b entered 30,30", "b down 30,30", "a down 30,30", "a up 30,30"}));
}

TEST_F(EventRouting, HiddenAndMouseDisabledViewsAreSkipped)
{
    window.add(new LogView(CRect(0, 0, 50, 50), "a", log));
    // Both views lie on top of "a" at the click point, yet neither appears in the log.
    window.add(new LogView(CRect(0, 0, 50, 50), "hidden", log))->setVisible(false);
    window.add(new LogView(CRect(0, 0, 50, 50), "disabled", log))->setMouseEnabled(false);
    window.host->click(CPoint(10, 10));
    EXPECT_EQ(log, (Log{"a entered 10,10", "a down 10,10", "a up 10,10"}));
}

TEST_F(EventRouting, PointsArriveInTheParentsCoordinatesUnzoomed)
{
    auto* page = window.add(new CViewContainer(CRect(50, 20, 150, 90)));
    window.add(new LogView(CRect(10, 10, 30, 30), "child", log), page);
    window.add(new LogView(CRect(90, 40, 110, 60), "top", log));
    window.frame->setZoom(2.0);

    // 130, 70 at zoom 2 is frame (65, 35); minus the page origin (50, 20) that is (15, 15) in the
    // page.
    window.host->click(CPoint(130, 70));  // frame (65, 35) = page (15, 15)
    // Frame point (100, 50) lies in "top", a direct frame child, and is (50, 30) in the page, the
    // point where "child" exits.
    window.host->click(CPoint(200, 100));
    EXPECT_EQ(
        log, (Log{"child entered 15,15", "child down 15,15", "child up 15,15", "child exited 50,30",
                  "top entered 100,50", "top down 100,50", "top up 100,50"}));
}

TEST_F(EventRouting, MovesWithoutAButtonBubbleToTheContainer)
{
    class MoveLogContainer : public CViewContainer
    {
    public:
        MoveLogContainer(const CRect& r, Log& log) : CViewContainer(r), log_(log) {}
        // Returning handled stops the move here; the log line carries no point.
        CMouseEventResult onMouseMoved(CPoint& where, const CButtonState&) override
        {
            log_.push_back("page moved");
            return kMouseEventHandled;
        }

    private:
        Log& log_;
    };
    auto* page = window.add(new MoveLogContainer(CRect(0, 0, 200, 100), log));
    auto* quiet = window.add(new LogView(CRect(10, 10, 20, 20), "quiet", log), page);
    // With no button held, a move that "quiet" does not handle goes on to its container, so "page
    // moved" follows "quiet moved".
    quiet->movedResult = kMouseEventNotImplemented;
    window.add(new LogView(CRect(50, 10, 60, 20), "busy", log), page);

    window.host->mouseMove(CPoint(15, 15));
    window.host->mouseMove(CPoint(55, 15));
    // Over no child, the page itself takes the move; "busy" handled its own move, so the page saw
    // none then.
    window.host->mouseMove(CPoint(100, 80));
    EXPECT_EQ(log,
              (Log{"quiet entered 15,15", "quiet moved 15,15", "page moved", "quiet exited 55,15",
                   "busy entered 55,15", "busy moved 55,15", "busy exited 100,80", "page moved"}));
}

TEST_F(EventRouting, ModalViewIsTheOnlyViewThatReceivesEvents)
{
    window.add(new LogView(CRect(0, 0, 200, 100), "page", log));
    auto* modal = new LogView(CRect(50, 25, 150, 75), "modal", log);
    // setModalView returns whether the view was accepted.
    ASSERT_TRUE(window.frame->setModalView(modal));
    EXPECT_EQ(window.frame->getModalView(), modal);
    auto* other = new LogView(CRect(0, 0, 10, 10), "other", log);
    EXPECT_FALSE(window.frame->setModalView(other));  // one at a time
    // The frame refused `other`, so the test drops its own reference here.
    other->forget();

    // The click misses the modal view and is not passed on to "page" below.
    window.host->click(CPoint(10, 10));  // outside the modal view: nobody
    window.host->click(CPoint(60, 30));
    EXPECT_EQ(log, (Log{"modal entered 60,30", "modal down 60,30", "modal up 60,30"}));

    log.clear();
    ASSERT_TRUE(window.frame->setModalView(nullptr));
    EXPECT_EQ(window.frame->getModalView(), nullptr);
    window.host->click(CPoint(10, 10));
    EXPECT_EQ(log, (Log{"page entered 10,10", "page down 10,10", "page up 10,10"}));
    // Releases the test's own reference to the modal view once the frame has let it go.
    modal->forget();
}

TEST_F(EventRouting, AModalViewCancelsTheRunningGesture)
{
    window.add(new LogView(CRect(0, 0, 50, 50), "knob", log));
    window.host->mouseDown(CPoint(10, 10));
    auto* modal = new LogView(CRect(100, 0, 200, 100), "notice", log);
    // A modal view set mid-press ends the gesture: the knob gets cancel, then exited, and the
    // later up reaches nobody.
    window.frame->setModalView(modal);
    window.host->mouseUp(CPoint(10, 10));
    EXPECT_EQ(log,
              (Log{"knob entered 10,10", "knob down 10,10", "knob cancel", "knob exited 10,10"}));
    EXPECT_EQ(window.frame->getMouseDownView(), nullptr);
    modal->forget();
}

TEST_F(EventRouting, PlatformCancelEndsTheGesture)
{
    window.add(new LogView(CRect(0, 0, 50, 50), "knob", log));
    window.host->mouseDown(CPoint(10, 10));
    // Unlike the modal case, no "exited" follows; the mouse is still over the knob, so the next
    // drag move reaches it as a plain move.
    window.host->mouseCancel();
    window.host->mouseMove(CPoint(20, 20), kLButton);
    EXPECT_EQ(log,
              (Log{"knob entered 10,10", "knob down 10,10", "knob cancel", "knob moved 20,20"}));
}

TEST_F(EventRouting, WheelGoesUpUntilAViewUsesIt)
{
    class WheelPage : public CViewContainer
    {
    public:
        WheelPage(const CRect& r, Log& log) : CViewContainer(r), log_(log) {}
        void onMouseWheelEvent(MouseWheelEvent& e) override
        {
            // deltaY is a float; the cast logs -1 rather than -1.000000.
            log_.push_back("page wheel " + std::to_string(int(e.deltaY)));
            e.consumed = true;
        }

    private:
        Log& log_;
    };
    auto* page = window.add(new WheelPage(CRect(0, 0, 200, 100), log));
    auto* passes = window.add(new LogView(CRect(10, 10, 20, 20), "passes", log), page);
    // A wheel event left unconsumed climbs to the parent, so the page logs the first scroll;
    // "keeps" consumes the second one, so the page never sees it.
    passes->consumeWheel = false;
    window.add(new LogView(CRect(30, 10, 40, 20), "keeps", log), page);

    // wheel returns true because a view consumed the event along its way up.
    EXPECT_TRUE(window.host->wheel(CPoint(15, 15), 0, -1));
    EXPECT_TRUE(window.host->wheel(CPoint(35, 15), 0, 1));
    EXPECT_EQ(log, (Log{"passes entered 15,15", "passes wheel 15,15", "page wheel -1",
                        "passes exited 35,15", "keeps entered 35,15", "keeps wheel 35,15"}));
}

TEST_F(EventRouting, AViewMayRemoveItselfWhileHandlingItsClick)
{
    class SelfRemoving : public CView
    {
    public:
        using CView::CView;
        CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override
        {
            getFrame()->removeView(this);  // forgets this view: the frame keeps it alive
            return kMouseEventHandled;
        }
    };
    window.add(new LogView(CRect(0, 0, 50, 50), "below", log));
    // Added last, so it is on top and takes the press before "below".
    window.add(new SelfRemoving(CRect(0, 0, 50, 50)));
    window.host->mouseDown(CPoint(10, 10));
    // The pressed view removed itself, so the frame forgets it as the gesture owner.
    EXPECT_EQ(window.frame->getMouseDownView(), nullptr);
    // The up now goes to "below", which gets an up without a down, as the log shows.
    window.host->mouseUp(CPoint(10, 10));
    window.host->click(CPoint(10, 10));
    EXPECT_EQ(log,
              (Log{"below entered 10,10", "below up 10,10", "below down 10,10", "below up 10,10"}));
}

TEST_F(EventRouting, WorkDeferredDuringAnEventRunsWhenItEnds)
{
    class Deferring : public CView
    {
    public:
        Deferring(const CRect& r, Log& log) : CView(r), log_(log) {}
        CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override
        {
            // Queued during the mouse-down, so it runs only after this handler returns and before
            // mouseDown returns: "handler" is logged first.
            getFrame()->doAfterEventProcessing([this] { log_.push_back("deferred"); });
            log_.push_back("handler");
            // Tells the frame that no moved or up events are wanted for this press.
            return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
        }

    private:
        Log& log_;
    };
    window.add(new Deferring(CRect(0, 0, 50, 50), log));
    window.host->mouseDown(CPoint(10, 10));
    EXPECT_EQ(log, (Log{"handler", "deferred"}));
    // Outside any event there is nothing to wait for, so the work runs at once.
    window.frame->doAfterEventProcessing([this] { log.push_back("at once"); });
    EXPECT_EQ(log.back(), "at once");
}

TEST_F(EventRouting, KeysGoToHooksThenTheFocusViewAndItsParents)
{
    class Hook : public IKeyboardHook
    {
    public:
        explicit Hook(Log& log) : log_(log) {}
        int32_t onKeyDown(const VstKeyCode& key, CFrame*) override
        {
            log_.push_back("hook " + std::to_string(key.character));
            // 1 means handled and stops the key there; -1 passes it on to the focus view.
            return key.character == 'h' ? 1 : -1;
        }
        // Key ups always pass through this hook.
        int32_t onKeyUp(const VstKeyCode&, CFrame*) override { return -1; }

    private:
        Log& log_;
    };
    Hook hook(log);
    window.frame->registerKeyboardHook(&hook);
    auto* focus = window.add(new LogView(CRect(0, 0, 10, 10), "focus", log));
    // The focus view also declines, so 'x' is handled by nobody and keyDown returns false.
    focus->keyResult = -1;
    window.frame->setFocusView(focus);

    VstKeyCode key;
    key.character = 'h';
    EXPECT_TRUE(window.host->keyDown(key));
    key.character = 'x';
    EXPECT_FALSE(window.host->keyDown(key));
    // The hook is a stack object, so the frame must drop its address before the test ends.
    window.frame->unregisterKeyboardHook(&hook);
    // Characters are logged as numbers; 'h' stops at the hook, so only 'x' reaches the focus view.
    EXPECT_EQ(log, (Log{"hook 104", "hook 120", "focus key 120"}));
    window.frame->removeView(focus);
    // Removing the focus view also clears the frame's focus.
    EXPECT_EQ(window.frame->getFocusView(), nullptr);
}

}  // namespace
}  // namespace bf::test
