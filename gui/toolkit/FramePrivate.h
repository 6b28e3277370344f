#pragma once
// Pieces shared by the frame's source files (Frame.cpp, FrameInput.cpp); not for other code.
#include "gui/toolkit/Frame.h"

namespace bf {

namespace frame_detail {

// The point `where` (frame coordinates) in the coordinates `view` receives its events in.
inline CPoint inParentOf(const CView* view, CPoint where)
{
    if (const CView* parent = view->getParentView())
        parent->frameToLocal(where);
    return where;
}

inline bool passesOn(CMouseEventResult result)
{
    return result == kMouseEventNotImplemented || result == kMouseEventNotHandled;
}

inline bool isInside(const CView* view, const CView* ancestor)
{
    for (const CView* v = view; v != nullptr; v = v->getParentView()) {
        if (v == ancestor)
            return true;
    }
    return false;
}

}  // namespace frame_detail

// Keeps the frame alive during an event and runs deferred work when the outermost event ends.
class CFrame::EventScope
{
public:
    explicit EventScope(CFrame& frame) : frame_(frame), keep_(&frame) { ++frame_.eventDepth_; }
    ~EventScope()
    {
        if (--frame_.eventDepth_ == 0)
            frame_.endEvent();
    }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

private:
    CFrame& frame_;
    SharedPointer<CFrame> keep_;
};

struct CFrame::DropHit
{
    SharedPointer<CView> view;
    SharedPointer<IDropTarget> target;
};

}  // namespace bf
