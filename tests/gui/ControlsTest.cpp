// The standard controls: gestures and values reported to listeners and the editor, drawing
// of their states.
#include "TestPictures.h"
#include "ToolkitSupport.h"
#include "gui/toolkit/Buttons.h"
#include "gui/toolkit/Knob.h"
#include "gui/toolkit/ParamDisplay.h"
#include "gui/toolkit/Slider.h"

#include <cmath>
#include <gtest/gtest.h>

namespace bf::test {
namespace {

using Log = std::vector<std::string>;

// Records what controls tell their listener and their frame's editor.
class Recorder : public IControlListener, public VSTGUIEditorInterface
{
public:
    // Each listener call is logged with the tag and the control's current value.
    void valueChanged(CControl* c) override { add("value", c->getTag(), c->getValue()); }
    void controlBeginEdit(CControl* c) override { add("begin", c->getTag(), c->getValue()); }
    void controlEndEdit(CControl* c) override { add("end", c->getTag(), c->getValue()); }
    // The editor calls carry only the tag.
    void beginEdit(int32_t tag) override { log.push_back("editor begin " + std::to_string(tag)); }
    void endEdit(int32_t tag) override { log.push_back("editor end " + std::to_string(tag)); }
    // Controls ask the editor for this mode; the circular knob test switches it.
    int32_t getKnobMode() const override { return knobMode; }

    void add(const char* what, int32_t tag, float value)
    {
        char text[64];
        // %.4g prints 1 as "1" and 0.65 as "0.65", matching the expected log strings.
        std::snprintf(text, sizeof text, "%s %d %.4g", what, tag, value);
        log.emplace_back(text);
    }
    // Values reported by valueChanged, in order.
    std::vector<float> values() const
    {
        std::vector<float> out;
        for (const std::string& line : log) {
            if (line.rfind("value ", 0) == 0)
                out.push_back(std::stof(line.substr(line.rfind(' ') + 1)));
        }
        return out;
    }

    Log log;
    int32_t knobMode = kLinearMode;
};

class Controls : public ::testing::Test
{
protected:
    Recorder recorder;
    // Members are built in declaration order, so recorder exists before the window receives its
    // address as the editor.
    HeadlessWindow window{200, 200, &recorder};
};

// Each left click is one gesture: begin, editor begin, value, editor end, end.
TEST_F(Controls, OnOffButtonTogglesWithOneGesturePerClick)
{
    auto button = makeOwned<CBitmap>(CResourceDescription("button.png"));
    auto* b = window.add(new COnOffButton(CRect(0, 0, 12, 8), &recorder, 7, button.get()));
    window.host->click(CPoint(5, 5));
    EXPECT_EQ(b->getValue(), 1.f);
    window.host->renderAll();
    EXPECT_TRUE(colorNear(window.host->pixel(5, 5), kWhiteCColor, 0));  // the lower half
    window.host->click(CPoint(5, 5));
    EXPECT_EQ(b->getValue(), 0.f);
    // The right click adds nothing to the log, so the expected log holds only the two left-click
    // gestures.
    window.host->click(CPoint(5, 5), kRButton);  // only the left button toggles
    EXPECT_EQ(recorder.log,
              (Log{"begin 7 1", "editor begin 7", "value 7 1", "editor end 7", "end 7 1",
                   "begin 7 0", "editor begin 7", "value 7 0", "editor end 7", "end 7 0"}));
}

// The kick button holds 1 while pressed over it and drops to 0 when the pointer leaves.
TEST_F(Controls, KickButtonReportsOnceWhenReleasedOverIt)
{
    auto* kick = window.add(new CKickButton(CRect(10, 10, 30, 30), &recorder, 5, 20, nullptr));
    window.host->mouseDown(CPoint(15, 15));
    EXPECT_EQ(kick->getValue(), 1.f);
    window.host->mouseMove(CPoint(50, 50), kLButton);
    EXPECT_EQ(kick->getValue(), 0.f);
    window.host->mouseMove(CPoint(20, 20), kLButton);
    window.host->mouseUp(CPoint(20, 20));
    EXPECT_EQ(kick->getValue(), 0.f);
    // A single value of 1 is reported on release over the button, although getValue reads 0
    // afterwards.
    EXPECT_EQ(recorder.values(), std::vector<float>{1.f});

    // Released elsewhere: nothing reported, the gesture still closes.
    recorder.log.clear();
    window.host->mouseDown(CPoint(15, 15));
    window.host->mouseUp(CPoint(100, 100));
    // The gesture still opens and closes with value 0, but no valueChanged is reported.
    EXPECT_EQ(recorder.log, (Log{"begin 5 0", "editor begin 5", "editor end 5", "end 5 0"}));
}

class KnobDrag : public Controls
{
protected:
    void SetUp() override
    {
        // The strip holds four frames, so frame index = round(value × 3).
        strip = makeOwned<CBitmap>(CResourceDescription("strip.png"));
        knob = window.add(new CAnimKnob(CRect(50, 50, 60, 60), &recorder, 3, strip.get()));
        // Starts at 0 with a default of 0.25, the value a control-click restores.
        knob->setValue(0.f);
        knob->setDefaultValue(0.25f);
    }
    SharedPointer<CBitmap> strip;
    CAnimKnob* knob = nullptr;
};

// 100 pixels up gives 0.5, so the full range takes 200 pixels; the 30 pixels to the right also
// count, adding 30 / 200 = 0.15 for 0.65.
TEST_F(KnobDrag, LinearDragMovesByRangePerTwoHundredPixels)
{
    EXPECT_EQ(knob->getNumSubPixmaps(), 4);
    window.host->mouseDown(CPoint(55, 55));
    window.host->mouseMove(CPoint(55, -45), kLButton);  // 100 pixels up
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
    window.host->mouseMove(CPoint(85, -45), kLButton);  // and 30 to the right
    EXPECT_FLOAT_EQ(knob->getValue(), 0.65f);
    window.host->mouseUp(CPoint(85, -45));
    EXPECT_EQ(recorder.log.front(), "begin 3 0");
    EXPECT_EQ(recorder.log.back(), "end 3 0.65");

    window.host->renderAll();
    // Value 0.65 shows frame round(0.65 × 3) = 2.
    EXPECT_TRUE(colorNear(window.host->pixel(55, 55), kStripColors[2], 0));
}

// With Shift, 100 pixels give 1/3, so the fine rate is 1/300 per pixel.
TEST_F(KnobDrag, ShiftMakesTheDragFinerWithoutAJump)
{
    window.host->mouseDown(CPoint(55, 55), kLButton | kShift);
    window.host->mouseMove(CPoint(55, -45), kLButton | kShift);
    EXPECT_NEAR(knob->getValue(), 1.f / 3.f, 1e-5);
    // Releasing Shift rebases the drag so that the value does not jump, then the normal
    // rate applies.
    window.host->mouseMove(CPoint(55, -65), kLButton);
    // The move that releases Shift still counts its 20 pixels at the fine rate: 120 / 300 = 0.4.
    EXPECT_NEAR(knob->getValue(), 120.f / 300.f, 1e-5);
    window.host->mouseMove(CPoint(55, -85), kLButton);
    // The next 20 pixels use the normal rate, adding 20 / 200 = 0.1 from the rebased start.
    EXPECT_NEAR(knob->getValue(), 120.f / 300.f + 20.f / 200.f, 1e-5);
    window.host->mouseUp(CPoint(55, -85));
}

// The value is 0.9 at the click; with Control held the drag does not move it, and the only
// reported value is the default.
TEST_F(KnobDrag, ControlClickRestoresTheDefault)
{
    knob->setValue(0.9f);
    window.host->mouseDown(CPoint(55, 55), kLButton | kControl);
    window.host->mouseMove(CPoint(55, 0), kLButton | kControl);
    window.host->mouseUp(CPoint(55, 0));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.25f);
    EXPECT_EQ(recorder.values(), std::vector<float>{0.25f});
}

// Starting at 0.2, 40 pixels up add 40 / 200 = 0.2.
TEST_F(KnobDrag, CancelReturnsToTheValueAtTheClick)
{
    knob->setValue(0.2f);
    window.host->mouseDown(CPoint(55, 55));
    window.host->mouseMove(CPoint(55, 15), kLButton);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.4f);
    window.host->mouseCancel();
    EXPECT_FLOAT_EQ(knob->getValue(), 0.2f);
    // Cancelling reports the restored 0.2 both through valueChanged and in the closing end.
    EXPECT_EQ(recorder.log.back(), "end 3 0.2");
    EXPECT_EQ(recorder.values().back(), 0.2f);
}

// One wheel step moves by 0.1 and a Shift step by 0.01; -5 steps from 0.09 would go below 0, so
// the value clamps there.
TEST_F(KnobDrag, WheelStepsByTheIncrementAndATenthWithShift)
{
    EXPECT_TRUE(window.host->wheel(CPoint(55, 55), 0, 1));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.1f);
    EXPECT_TRUE(window.host->wheel(CPoint(55, 55), 0, -1, kShift));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.09f);
    EXPECT_TRUE(window.host->wheel(CPoint(55, 55), 0, -5));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.f);
}

TEST_F(KnobDrag, CircularModeFollowsTheAngle)
{
    recorder.knobMode = kCircularMode;
    // Straight up from the centre is the middle of the 270 degree sweep.
    window.host->mouseDown(CPoint(55, 51));
    EXPECT_NEAR(knob->getValue(), 0.5f, 1e-5);
    window.host->mouseMove(CPoint(70, 55), kLButton);  // 3 o'clock: 225 of 270 degrees
    EXPECT_NEAR(knob->getValue(), 225.f / 270.f, 1e-5);
    window.host->mouseUp(CPoint(70, 55));
}

class VerticalSlider : public Controls
{
protected:
    void SetUp() override
    {
        handle = makeOwned<CBitmap>(CResourceDescription("handle.png"));
        // Travel 0..80 for a 20 pixel handle in a 100 pixel track, minimum at the bottom.
        slider = window.add(new CVerticalSlider(CRect(100, 50, 110, 150), &recorder, 9, 50, 130,
                                                handle.get(), nullptr, CPoint(0, 0), kBottom));
        slider->setValue(0.f);
    }
    SharedPointer<CBitmap> handle;
    CVerticalSlider* slider = nullptr;
};

TEST_F(VerticalSlider, HandleSitsAtTheBottomForZero)
{
    // At 0 the handle's top sits at 130, the bottom of its travel.
    EXPECT_EQ(slider->handleRect(), CRect(100, 130, 110, 150));
    slider->setValue(1.f);
    // At 1 the handle's top sits at 50, the top of its travel.
    EXPECT_EQ(slider->handleRect(), CRect(100, 50, 110, 70));
    window.host->renderAll();
    EXPECT_TRUE(colorNear(window.host->pixel(105, 60), kHandleColor, 0));
    // The lower part of the track has no handle, so it shows black.
    EXPECT_TRUE(colorNear(window.host->pixel(105, 140), kBlackCColor, 0));
}

TEST_F(VerticalSlider, GrabbingTheHandleDoesNotJumpAndDragFollows)
{
    window.host->mouseDown(CPoint(105, 145));  // on the handle, 15 below its top
    EXPECT_FLOAT_EQ(slider->getValue(), 0.f);
    // The 40-pixel move takes the handle top from 130 to 90, and (130 − 90) / 80 = 0.5.
    window.host->mouseMove(CPoint(105, 105), kLButton);  // handle top at 90: half way
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    window.host->mouseUp(CPoint(105, 105));
    // Grabbing the handle reports nothing; only the drag's one value shows.
    EXPECT_EQ(recorder.values(), std::vector<float>{0.5f});
}

TEST_F(VerticalSlider, AClickBesideTheHandleBringsItsCentreThere)
{
    window.host->mouseDown(CPoint(105, 60));  // centre at 60: handle top 50, the maximum
    EXPECT_FLOAT_EQ(slider->getValue(), 1.f);
    window.host->mouseUp(CPoint(105, 60));

    // In touch mode a click off the handle neither moves it nor opens a gesture, so the log stays
    // empty.
    slider->setSliderMode(CSliderBase::kTouchMode);
    slider->setValue(0.f);
    recorder.log.clear();
    window.host->click(CPoint(105, 60));
    EXPECT_FLOAT_EQ(slider->getValue(), 0.f);
    EXPECT_TRUE(recorder.log.empty());
}

// The 90-pixel travel maps 0.6 to a handle left edge of 0.6 × 90 = 54.
TEST(HorizontalSlider, WheelUsesTheHorizontalDelta)
{
    Recorder recorder;
    HeadlessWindow window(200, 50, &recorder);
    auto handle = makeOwned<CBitmap>(CResourceDescription("handle.png"));
    auto* slider = window.add(
        new CHorizontalSlider(CRect(0, 0, 100, 20), &recorder, 1, 0, 90, handle.get(), nullptr));
    slider->setValue(0.5f);
    // The wheel call returns false for a vertical delta, leaving the value unchanged.
    EXPECT_FALSE(window.host->wheel(CPoint(50, 10), 0, 1));  // vertical: not for this slider
    // A horizontal delta of -1 counts as one step up, adding 0.1.
    EXPECT_TRUE(window.host->wheel(CPoint(50, 10), -1, 0));  // turned right
    EXPECT_FLOAT_EQ(slider->getValue(), 0.6f);
    EXPECT_NEAR(slider->handleRect().left, 54, 1e-4);
}

TEST(ParamDisplay, ShowsTheValueWithItsPrecisionOrItsFunction)
{
    auto display = makeOwned<CParamDisplay>(CRect(0, 0, 50, 20));
    display->setValue(0.256f);
    // The default precision gives two decimals.
    EXPECT_EQ(display->valueText(), "0.26");
    display->setPrecision(0);
    EXPECT_EQ(display->valueText(), "0");
    display->setValueToStringFunction([](float v, std::string& text) {
        text = std::to_string(static_cast<int>(std::lround(v * 100))) + " %";
        return true;
    });
    // The function takes precedence over the precision: 0.256 × 100 = 25.6 rounds to 26.
    EXPECT_EQ(display->valueText(), "26 %");
}

}  // namespace
}  // namespace bf::test
