/*
 * Gives toolkit tests a frame opened on the headless platform with a black background, plus two
 * test views. HeadlessWindow owns the frame from construction to destruction and exposes its
 * HeadlessFrame for driving time, rendering and input. ColorView fills its rectangle with one
 * colour and counts its draws. LogView appends one line per mouse, wheel, cancel and key event to
 * a log the test owns, and answers with results the test can set. colorNear compares two colours
 * channel by channel within a tolerance and prints both on failure.
 */
#pragma once
// Helpers for toolkit tests: a headless frame that closes itself, views that fill a colour or
// log the events they receive.
#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/HeadlessFrame.h"
#include "gui/toolkit/ViewContainer.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace bf::test {

// A CFrame opened headless; closed (and released) with the fixture.
class HeadlessWindow
{
public:
    // The editor, if any, is handed to the CFrame; the size is the frame's rectangle from the
    // origin.
    explicit HeadlessWindow(CCoord width = 200, CCoord height = 100,
                            VSTGUIEditorInterface* editor = nullptr)
        : frame(new CFrame(CRect(0, 0, width, height), editor))
    {
        // EXPECT rather than ASSERT because a constructor cannot return early; host is taken from
        // the opened frame.
        EXPECT_TRUE(frame->open(nullptr, PlatformType::kHeadless));
        host = HeadlessFrame::of(frame);
        frame->setBackgroundColor(kBlackCColor);
    }
    // The copy operations are deleted because two copies would close the same frame twice.
    ~HeadlessWindow() { frame->close(); }
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    // Takes over the view's reference.
    template <class V>
    V* add(V* view, CViewContainer* into = nullptr)
    {
        (into != nullptr ? into : frame)->addView(view);
        // The raw pointer stays usable only while the container keeps the view.
        return view;
    }

    CFrame* frame;
    // Set in the constructor from the opened frame.
    HeadlessFrame* host = nullptr;
};

class ColorView : public CView
{
public:
    ColorView(const CRect& size, CColor color) : CView(size), color_(color) {}
    void draw(CDrawContext* context) override
    {
        ++draws;
        context->setFillColor(color_);
        context->drawRect(getViewSize(), kDrawFilled);
        // Clears the dirty flag once painted, so the view is not still marked for redraw after a
        // render.
        setDirty(false);
    }
    void setColor(CColor color)
    {
        color_ = color;
        // Invalidating makes the next render repaint the view with the new colour.
        invalid();
    }
    // Lets tests tell whether a render actually reached this view.
    int draws = 0;

private:
    CColor color_;
};

// Logs "<name> <event> <x>,<y>" for every mouse event, answering with the configured results.
class LogView : public CView
{
public:
    // The log is held by reference, so it must outlive the view.
    LogView(const CRect& size, std::string name, std::vector<std::string>& log)
        : CView(size), name_(std::move(name)), log_(log)
    {}
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override
    {
        note("down", where);
        return downResult;
    }
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override
    {
        note("up", where);
        return upResult;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override
    {
        note("moved", where);
        return movedResult;
    }
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override
    {
        note("entered", where);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override
    {
        note("exited", where);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseCancel() override
    {
        // A cancel carries no position, so only the name is logged.
        log_.push_back(name_ + " cancel");
        return kMouseEventHandled;
    }
    void onMouseWheelEvent(MouseWheelEvent& event) override
    {
        note("wheel", event.mousePosition);
        // Tests clear consumeWheel to let the wheel event go on past this view.
        event.consumed = consumeWheel;
    }
    int32_t onKeyDown(VstKeyCode& key) override
    {
        // The key's character is logged as its number.
        log_.push_back(name_ + " key " + std::to_string(key.character));
        return keyResult;
    }

    // Tests change these to see how the frame routes events a view does not handle.
    CMouseEventResult downResult = kMouseEventHandled;
    CMouseEventResult upResult = kMouseEventHandled;
    CMouseEventResult movedResult = kMouseEventHandled;
    bool consumeWheel = true;
    int32_t keyResult = 1;

private:
    void note(const char* what, const CPoint& p)
    {
        std::ostringstream s;
        s << name_ << ' ' << what << ' ' << p.x << ',' << p.y;
        log_.push_back(s.str());
    }
    std::string name_;
    std::vector<std::string>& log_;
};

inline ::testing::AssertionResult colorNear(const CColor& actual, const CColor& expected,
                                            int tolerance = 2)
{
    // Differences are taken as ints, so byte channels cannot wrap: with tolerance 2, 253 against
    // 255 passes and 252 fails.
    auto near = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    if (near(actual.red, expected.red) && near(actual.green, expected.green) &&
        near(actual.blue, expected.blue) && near(actual.alpha, expected.alpha))
        return ::testing::AssertionSuccess();
    // Channels are cast to int so they print as numbers rather than characters.
    return ::testing::AssertionFailure()
           << "colour (" << int(actual.red) << ", " << int(actual.green) << ", " << int(actual.blue)
           << ", " << int(actual.alpha) << ") is not (" << int(expected.red) << ", "
           << int(expected.green) << ", " << int(expected.blue) << ", " << int(expected.alpha)
           << ")";
}

}  // namespace bf::test
