// COrvTextKnob and CAnimKnobOrv driven by synthetic mouse events.
#include "gui/widgets/BmpFont.h"
#include "gui/widgets/OrvKnobs.h"
#include "tests/gui/control_widgets/ControlSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bf::test {
namespace {

// Tolerance for values the knob computes as pixel counts over 200 or 300, which float division
// leaves slightly off the exact fraction.
constexpr float kEps = 1e-5f;

// A text knob of 40 × 20 at (50, 200) in a 200 × 300 window, value 0, no listener filter.
class TextKnob : public ::testing::Test
{
protected:
    // Tag 7 is what the listener logs as "begin 7" and "end 7". The fourth argument is left null
    // here, while the drawing fixture passes the page picture there. Starting at 0 lets each test
    // read a drag's travel straight from the value.
    TextKnob()
    {
        knob = w.add(new COrvTextKnob(CRect(50, 200, 90, 220), &w.listener, 7, nullptr));
        knob->setValue(0);
    }
    // Left-drags from the knob's centre through the given points (window pixels).
    void drag(CButtonState down, std::initializer_list<CPoint> moves, bool release = true)
    {
        // Every gesture starts at the knob's centre, so travel is measured from (70, 210). With
        // release false the gesture stays open for the caller to continue or cancel. Otherwise it
        // ends at the last point, or at the click point when no moves were given.
        w.host().mouseDown(kClick, down);
        for (const CPoint& p : moves)
            w.host().mouseMove(p, down);
        if (release)
            w.host().mouseUp(moves.size() ? *(moves.end() - 1) : kClick, down);
    }
    // Centre of the 50..90 × 200..220 knob.
    static constexpr CPoint kClick{70, 210};

    ControlWindow w;
    COrvTextKnob* knob = nullptr;
};

// Both moves go upward, 50 then 100 pixels, from y 210 to 110: 100 / 200 = 0.5 without Shift and
// 100 / 300 = 1/3 with it. The log shows one begin and one end per drag, however many moves it
// holds.
TEST_F(TextKnob, DragUpMovesByTravelOverTwoHundredPixelsOrThreeHundredWithShift)
{
    struct Case
    {
        CButtonState buttons;
        float expected;
    };
    for (const Case& c : {Case{kLButton, 0.5f}, Case{kLButton | kShift, 1.f / 3.f}}) {
        // The value and the log are reset for each case because the loop reuses one knob.
        knob->setValue(0);
        w.listener.log.clear();
        drag(c.buttons, {{70, 160}, {70, 110}});
        EXPECT_NEAR(knob->getValue(), c.expected, kEps);
        EXPECT_NEAR(w.listener.lastValue(), c.expected, kEps);
        EXPECT_EQ(w.listener.log, (std::vector<std::string>{"begin 7", "end 7"}));
    }
}

TEST_F(TextKnob, RightAndLeftMovesCountTogetherAndSensitivityScales)
{
    // Sensitivity multiplies the travel: 40 pixels × 0.5 over the 200-pixel range gives 0.1.
    knob->sensitivity = 0.5f;
    drag(kLButton, {{90, 190}});  // 20 right + 20 up = 40 pixels
    EXPECT_NEAR(knob->getValue(), 40 * 0.5f / 200, kEps);
}

// The first 50 pixels are coarse and give 0.25. The pixel moved with the new modifier still counts
// at 1/200, giving 51/200 = 0.255, so the change only alters later steps. The next 100 pixels add
// 100/7500 with Shift (0.26833) or 100/5000 with Alt (0.275).
TEST_F(TextKnob, ModifierChangeMidDragKeepsTheValueThenFineSteps)
{
    struct Case
    {
        int32_t added;
        float perPixel;
    };
    for (const Case& c : {Case{kShift, 1.f / 7500}, Case{kAlt, 1.f / 5000}}) {
        knob->setValue(0);
        drag(kLButton, {{70, 160}}, false);
        ASSERT_NEAR(knob->getValue(), 0.25f, kEps);
        const CButtonState changed = kLButton | c.added;
        w.host().mouseMove({70, 159}, changed);
        EXPECT_NEAR(knob->getValue(), 51.f / 200, kEps) << "the value must not jump";
        w.host().mouseMove({70, 59}, changed);
        EXPECT_NEAR(knob->getValue(), 51.f / 200 + 100 * c.perPixel, kEps);
        // Releasing the modifier keeps the fine range for the rest of the gesture.
        w.host().mouseMove({70, 58}, kLButton);
        EXPECT_NEAR(knob->getValue(), 51.f / 200 + 101 * c.perPixel, 1e-4f);
        w.host().mouseUp({70, 58}, kLButton);
    }
}

// Moving 60 pixels up from 0.2 reaches 0.5. Cancelling restores the value held at mouse-down and
// still closes the gesture with an end.
TEST_F(TextKnob, CancelReturnsToTheValueAtTheClick)
{
    knob->setValue(0.2f);
    drag(kLButton, {{70, 150}}, false);
    ASSERT_GT(knob->getValue(), 0.4f);
    w.host().mouseCancel();
    EXPECT_FLOAT_EQ(knob->getValue(), 0.2f);
    EXPECT_EQ(w.listener.log.back(), "end 7");
}

// Three steps give four positions. Each left click advances one, and the fourth click wraps back
// to 0. A right click returns to 0, and an Alt click only raises altClick, which the next plain
// click clears.
TEST_F(TextKnob, SelectorAdvancesOneStepPerClickAndWraps)
{
    knob->setSteps(true, 3);
    const float expected[] = {0.33367f, 0.667f, 1.00033f, 0.f, 0.33367f};
    for (float e : expected) {
        w.host().click(kClick);
        EXPECT_NEAR(knob->getValue(), e, 1e-4f);
        EXPECT_NEAR(w.listener.lastValue(), e, 1e-4f);
    }
    EXPECT_EQ(w.listener.log.size(), 2 * std::size(expected)) << "each click is one gesture";

    w.host().click(kClick, kRButton);
    EXPECT_EQ(knob->getValue(), 0.f);

    knob->setValue(0.667f);
    const size_t told = w.listener.changes.size();
    w.host().click(kClick, kLButton | kAlt);
    EXPECT_TRUE(knob->altClick);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.667f);
    EXPECT_EQ(w.listener.changes.size(), told + 1) << "an Alt click is still reported";
    w.host().click(kClick);
    EXPECT_FALSE(knob->altClick);
}

// With no steps the selector has nowhere to advance, so a click drops any value to 0.
TEST_F(TextKnob, SelectorWithoutStepsStaysAtZero)
{
    knob->setSteps(true, 0);
    knob->setValue(0.7f);
    w.host().click(kClick);
    EXPECT_EQ(knob->getValue(), 0.f);
}

// Control with the left button opens and closes a gesture but reports no value, even after a
// 110-pixel drag.
TEST_F(TextKnob, ControlClickChangesNothing)
{
    knob->setValue(0.3f);
    drag(kLButton | kControl, {{70, 100}});
    EXPECT_FLOAT_EQ(knob->getValue(), 0.3f);
    EXPECT_TRUE(w.listener.changes.empty());
    EXPECT_EQ(w.listener.log, (std::vector<std::string>{"begin 7", "end 7"}));
}

// The right button likewise brackets a gesture without moving the value.
TEST_F(TextKnob, RightButtonDragChangesNothing)
{
    knob->setValue(0.3f);
    drag(kRButton, {{70, 100}});
    EXPECT_FLOAT_EQ(knob->getValue(), 0.3f);
    EXPECT_EQ(w.listener.log, (std::vector<std::string>{"begin 7", "end 7"}));
}

// A 200-pixel drag would reach 1.0 but stops at maxValue 0.5. setValue clamps the same way:
// anything above the cap, infinity included, shows 0.5, while negatives, minus infinity and NaN
// all show 0.
TEST_F(TextKnob, MaxValueCapsDragsAndSetValue)
{
    knob->maxValue = 0.5f;
    drag(kLButton, {{70, 10}});
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
    EXPECT_LE(w.listener.lastValue(), 0.5f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float written;
        float shown;
    };
    for (const Case& c : {Case{0.9f, 0.5f}, Case{7.f, 0.5f}, Case{inf, 0.5f}, Case{-3.f, 0.f},
                          Case{-inf, 0.f}, Case{nan, 0.f}}) {
        knob->setValue(c.written);
        EXPECT_FLOAT_EQ(knob->getValue(), c.shown) << c.written;
    }
}

// The wheel event is consumed (the call returns true) even while wheelEnabled is false. Once
// enabled, two notches add 2/128. Shift scales a notch to a tenth, so -10 notches take off 1/128,
// leaving 0.5 + 1/128.
TEST_F(TextKnob, WheelIsSwallowedUnlessEnabled)
{
    knob->setValue(0.5f);
    knob->setWheelInc(1.f / 128);
    EXPECT_TRUE(w.host().wheel(kClick, 0, 1));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);

    knob->wheelEnabled = true;
    w.host().wheel(kClick, 0, 2);
    EXPECT_NEAR(knob->getValue(), 0.5f + 2.f / 128, kEps);
    w.host().wheel(kClick, 0, -10, kShift);
    EXPECT_NEAR(knob->getValue(), 0.5f + 1.f / 128, kEps);
}

// The cursor follows hover: kCursorHand over the knob, and the default again once the pointer
// leaves.
TEST_F(TextKnob, CursorShownWhileOverTheKnob)
{
    knob->cursorId = kCursorHand;
    w.host().mouseMove(kClick);
    EXPECT_EQ(w.host().cursor(), kCursorHand);
    w.host().mouseMove({10, 10});
    EXPECT_EQ(w.host().cursor(), kCursorDefault);
}

// Drawing: a knob at (120, 40) over the page picture, whose right half is kCwPageRight.
class TextKnobDrawing : public ::testing::Test
{
protected:
    // With no listener, drawing tests log nothing. The page picture passed as the fourth argument
    // is what shows behind the knob.
    TextKnobDrawing()
    {
        knob = w.add(new COrvTextKnob(CRect(120, 40, 180, 60), nullptr, 1, page.get()));
    }
    // Renders, then counts the pixels of the knob's 60 × 20 rectangle that are close to the glyph
    // colour. Each glyph in cw_font.png is a solid block, so the count is glyphs × kCwGlyphWidth ×
    // kCwGlyphRows.
    int glyphPixels()
    {
        w.host().renderAll();
        int count = 0;
        for (int y = 40; y < 60; ++y)
            for (int x = 120; x < 180; ++x)
                count += colorNear(w.host().pixel(x, y), kCwGlyph) ? 1 : 0;
        return count;
    }

    ControlWindow w;
    SharedPointer<CBitmap> page = picture("cw_page.png");
    COrvTextKnob* knob = nullptr;
};

// x 125 is past the page picture's midline at 100, so the background there must be kCwPageRight.
TEST_F(TextKnobDrawing, BackgroundIsThePagePictureBehindTheKnob)
{
    w.host().renderAll();
    EXPECT_TRUE(colorNear(w.host().pixel(125, 45), kCwPageRight));
}

// Without a font nothing is drawn. Fixed text replaces the value, and "AB" is two glyphs. After
// showText is turned off, the test marks the knob dirty so the next render redraws it.
TEST_F(TextKnobDrawing, ShowsTheValueOrTheFixedTextWithItsFont)
{
    auto font = owned(new CBmpFont("cw_font.png", "cw_font.gdr"));
    EXPECT_EQ(glyphPixels(), 0) << "no font, no text";
    knob->setFont(font.get());
    knob->setValue(0.5f);
    const int value = glyphPixels();  // " 0.50": four glyphs after a space glyph
    EXPECT_EQ(value, 5 * kCwGlyphWidth * kCwGlyphRows);
    knob->setText("AB");
    EXPECT_EQ(glyphPixels(), 2 * kCwGlyphWidth * kCwGlyphRows);
    knob->showText = false;
    knob->setDirty(true);
    EXPECT_EQ(glyphPixels(), 0);
}

// The fixed text is cut to 127 bytes, and nullptr empties it.
TEST_F(TextKnobDrawing, FixedTextKeepsAtMost127Bytes)
{
    const std::string longText(300, 'x');
    knob->setText(longText.c_str());
    EXPECT_EQ(std::string(knob->text), std::string(127, 'x'));
    knob->setText(nullptr);
    EXPECT_EQ(knob->text[0], 0);
}

// The view shrinks to one 10 × 10 strip frame. With 3 steps, the values step/3 + 0.001 select
// frames 0..3, read at the frame's centre (125, 45).
TEST_F(TextKnobDrawing, StepStripShowsTheFrameOfTheStep)
{
    auto strip = picture("cw_strip.png");
    knob->setViewSize(CRect(120, 40, 130, 50));
    knob->stepStrip = strip.get();
    knob->stepHeight = 10;
    knob->setSteps(true, 3);
    for (int step = 0; step < 4; ++step) {
        knob->setValue(step / 3.f + 0.001f);
        w.host().renderAll();
        EXPECT_TRUE(colorNear(w.host().pixel(125, 45), kCwStrip[step])) << step;
    }
}

// CAnimKnobOrv: 10 × 10 filmstrip of four frames at (50, 200).
class AnimKnob : public ::testing::Test
{
protected:
    // The LogView covers the whole window beneath the knob and records every event the knob passes
    // on; OnlyALeftOnlyClickIsTaken counts these.
    AnimKnob()
    {
        below = w.add(new LogView(CRect(0, 0, 200, 300), "below", events));
        knob = w.add(new CAnimKnobOrv(CRect(50, 200, 60, 210), &w.listener, 3, 4, 10, strip.get()));
        knob->setValue(0.25f);
    }
    ControlWindow w;
    SharedPointer<CBitmap> strip = picture("cw_strip.png");
    std::vector<std::string> events;
    LogView* below = nullptr;
    CAnimKnobOrv* knob = nullptr;
};

// Each move adds only its own travel: 20 up plus 10 right is 30/200 = 0.15. With Shift the next 30
// pixels count over 300, adding 0.1, for 0.5 in all, and the expectation holds with zoom 1.5 set.
TEST_F(AnimKnob, DragAddsEachMoveRelativeToTheLast)
{
    w.host().mouseDown({55, 205});
    w.host().mouseMove({55, 185}, kLButton);  // +20 up
    w.host().mouseMove({65, 185}, kLButton);  // +10 right
    EXPECT_NEAR(knob->getValue(), 0.25f + 30.f / 200, kEps);
    knob->setZoomFactor(1.5f);
    w.host().mouseMove({65, 155}, kLButton | kShift);  // +30 at 300 pixels
    EXPECT_NEAR(knob->getValue(), 0.25f + 30.f / 200 + 30.f / 300, kEps);
    w.host().mouseUp({65, 155});
    EXPECT_EQ(w.listener.log, (std::vector<std::string>{"begin 3", "end 3"}));
}

// 40 pixels up gives 0.45. Cancel writes back 0.25, reports it to the listener and ends the
// gesture.
TEST_F(AnimKnob, CancelRestoresTheValueOfTheClickAndReportsIt)
{
    w.host().mouseDown({55, 205});
    w.host().mouseMove({55, 165}, kLButton);
    ASSERT_NEAR(knob->getValue(), 0.45f, kEps);
    w.host().mouseCancel();
    EXPECT_FLOAT_EQ(knob->getValue(), 0.25f);
    EXPECT_FLOAT_EQ(w.listener.lastValue(), 0.25f);
    EXPECT_EQ(w.listener.log.back(), "end 3");
}

// A right click, or left and right together, is not taken. The value stays, the LogView below
// receives the mouse-down once per case, and no gesture is logged.
TEST_F(AnimKnob, OnlyALeftOnlyClickIsTaken)
{
    for (CButtonState b : {CButtonState(kRButton), CButtonState(kLButton | kRButton)}) {
        events.clear();
        w.host().mouseDown({55, 205}, b);
        w.host().mouseMove({55, 150}, b);
        w.host().mouseUp({55, 150}, b);
        EXPECT_FLOAT_EQ(knob->getValue(), 0.25f);
        EXPECT_EQ(std::count(events.begin(), events.end(), "below down 55,205"), 1);
    }
    EXPECT_TRUE(w.listener.log.empty());
}

// Value 1 selects the last of the four frames.
TEST_F(AnimKnob, DrawsTheFrameOfItsValue)
{
    knob->setValue(1.f);
    w.host().renderAll();
    EXPECT_TRUE(colorNear(w.host().pixel(55, 205), kCwStrip[3]));
}

}  // namespace
}  // namespace bf::test
