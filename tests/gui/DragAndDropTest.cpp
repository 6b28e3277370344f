// Drops routed to the views' drop targets, and drags started by views.
#include "ToolkitSupport.h"

#include <gtest/gtest.h>
#include <sstream>

namespace bf::test {
namespace {

using Log = std::vector<std::string>;

// Logs each drag callback with the target's name and the position it receives; onDragEnter and
// onDragMove return the configured answer.
class LogTarget : public IDropTarget
{
public:
    LogTarget(std::string name, Log& log, DragOperation answer = DragOperation::Copy)
        : name_(std::move(name)), log_(log), answer_(answer)
    {}
    DragOperation onDragEnter(DragEventData d) override
    {
        note("enter", d);
        return answer_;
    }
    DragOperation onDragMove(DragEventData d) override
    {
        note("move", d);
        return answer_;
    }
    void onDragLeave(DragEventData d) override { note("leave", d); }
    bool onDrop(DragEventData d) override
    {
        note("drop", d);
        // A drop succeeds unless the target was set to answer None.
        return answer_ != DragOperation::None;
    }

private:
    void note(const char* what, const DragEventData& d)
    {
        std::ostringstream s;
        s << name_ << ' ' << what << ' ' << d.pos.x << ',' << d.pos.y;
        log_.push_back(s.str());
    }
    std::string name_;
    Log& log_;
    DragOperation answer_;
};

class DragAndDrop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The strip sits at (10, 10, 40, 40) inside the page at (50, 50), covering window pixels
        // 60 to 90.
        page = window.add(new CViewContainer(CRect(50, 50, 150, 150)));
        page->setDropTarget(makeOwned<LogTarget>("page", log));
        strip = window.add(new CView(CRect(10, 10, 40, 40)), page);
        strip->setDropTarget(makeOwned<LogTarget>("strip", log));
        drag = makeOwned<CDropSource>("/tmp/x.mid", 11, IDataPackage::kFilePath);
    }

    HeadlessWindow window{200, 200};
    CViewContainer* page = nullptr;
    CView* strip = nullptr;
    SharedPointer<CDropSource> drag;
    Log log;
};

TEST_F(DragAndDrop, TheDeepestTargetUnderTheDragGetsItInItsParentsCoordinates)
{
    // The strip receives (65, 65) minus the page origin, 15,15: the point in its parent's
    // coordinates.
    EXPECT_EQ(window.host->dragEnter(drag.get(), CPoint(65, 65)), DragOperation::Copy);
    window.host->dragMove(drag.get(), CPoint(66, 66));
    window.host->dragMove(drag.get(), CPoint(120, 120));  // off the strip, still on the page
    window.host->dragMove(drag.get(), CPoint(180, 180));  // off the page
    EXPECT_EQ(window.host->dragMove(drag.get(), CPoint(181, 181)), DragOperation::None);
    EXPECT_TRUE(window.host->drop(drag.get(), CPoint(70, 70)));
    // The strip's leave comes at 70,70, page coordinates of (120, 120); the page, whose parent is
    // the frame, gets window coordinates; the drop at (70, 70) finds no current target, so the
    // strip gets an enter before the drop.
    EXPECT_EQ(log, (Log{"strip enter 15,15", "strip move 16,16", "strip leave 70,70",
                        "page enter 120,120", "page leave 180,180", "strip enter 20,20",
                        "strip drop 20,20"}));
}

TEST_F(DragAndDrop, LeavingTheWindowEndsTheDragOverATarget)
{
    window.host->dragEnter(drag.get(), CPoint(120, 120));
    // dragLeave sends a leave to the target under the drag at that moment.
    window.host->dragLeave(drag.get(), CPoint(-1, -1));
    // The drop at (5, 5) lands outside the page, so no target receives it and the log gains no
    // entry.
    EXPECT_FALSE(window.host->drop(drag.get(), CPoint(5, 5)));
    EXPECT_EQ(log, (Log{"page enter 120,120", "page leave -1,-1"}));
}

TEST_F(DragAndDrop, AModalViewHidesTheTargetsBelow)
{
    auto* modal = new CView(CRect(0, 0, 200, 200));
    // The modal view covers the whole window, so neither the page nor the strip sees the drag.
    window.frame->setModalView(modal);
    EXPECT_EQ(window.host->dragEnter(drag.get(), CPoint(65, 65)), DragOperation::None);
    EXPECT_FALSE(window.host->drop(drag.get(), CPoint(65, 65)));
    EXPECT_TRUE(log.empty());
    window.frame->setModalView(nullptr);
    // The view was created with new and never added to the frame, so forget releases it once it is
    // no longer modal.
    modal->forget();
}

TEST_F(DragAndDrop, ADragFromAViewEndsItsGestureWithAMouseUp)
{
    class DragRow : public LogView
    {
    public:
        using LogView::LogView;
        CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override
        {
            LogView::onMouseMoved(where, buttons);
            // A drag starts once the left button moves the pointer outside the row's bounds.
            if (buttons.isLeftButton() && !getViewSize().pointInside(where)) {
                auto data = makeOwned<CDropSource>("/tmp/bforg.mid", 15, IDataPackage::kFilePath);
                doDrag(data.get(), [this](DragResult r) { result = r; });
            }
            return kMouseEventHandled;
        }
        DragResult result = kDragError;
    };
    auto* row = window.add(new DragRow(CRect(0, 0, 40, 20), "row", log));
    std::string dragged;
    // The handler stands in for the platform drag: it reads the first item of the package, clears
    // the buttons as a drop would, and answers copied.
    window.host->setDragHandler([&](IDataPackage* data) {
        const void* bytes = nullptr;
        IDataPackage::Type type;
        data->getData(0, bytes, type);
        dragged = static_cast<const char*>(bytes);
        window.host->setMouseButtons(0);  // the button comes up at the drop
        return kDragCopied;
    });
    window.host->mouseDown(CPoint(10, 10));
    window.host->mouseMove(CPoint(60, 60), kLButton);
    EXPECT_EQ(row->result, kDragCopied);
    EXPECT_EQ(dragged, "/tmp/bforg.mid");
    // The drag ends the gesture, so the frame holds no mouse-down view and the row is sent a
    // mouse-up at 60,60.
    EXPECT_EQ(window.frame->getMouseDownView(), nullptr);
    EXPECT_EQ(log, (Log{"row entered 10,10", "row down 10,10", "row moved 60,60", "row up 60,60"}));

    auto loose = makeOwned<CView>(CRect(0, 0, 1, 1));
    DragResult looseResult = kDragCopied;
    // A view that is not in a frame cannot start a drag; the callback gets kDragError.
    loose->doDrag(drag.get(), [&](DragResult r) { looseResult = r; });
    EXPECT_EQ(looseResult, kDragError);  // not in a frame
}

}  // namespace
}  // namespace bf::test
