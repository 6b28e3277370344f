// CLed: single buttons, push buttons and radio rows.
#include "gui/widgets/Led.h"
#include "tests/gui/control_widgets/ControlSupport.h"

#include <cmath>
#include <limits>

namespace bf::test {
namespace {

// A row owner of 12 × 8 at (10, 10) with 4 children to its right, 2 pixels apart.
class LedRow : public ::testing::Test
{
protected:
    // The arguments after the picture are 5 positions (the owner plus 4 children), direction 0 for
    // a row to the right, and a 2-pixel gap; LedRowLayout shows 90 laying them downward.
    // addChildrenTo puts the children into the frame so clicks reach them.
    LedRow()
    {
        owner = w.add(new CLed(0, CRect(10, 10, 22, 18), &w.listener, 42, image.get(), 5, 0, 2));
        owner->addChildrenTo(w.frame());
    }
    // Position 0 is the owner itself, and 1..4 are its children.
    CPoint centreOf(int32_t k) const
    {
        const CLed* led = k == 0 ? owner : owner->getChild(k);
        return led->getViewSize().getCenter();
    }
    // On-states in position order, owner first, so a whole row can be compared at once.
    std::vector<bool> lit() const
    {
        std::vector<bool> states{owner->on};
        for (const CLed* child : owner->children)
            states.push_back(child->on);
        return states;
    }

    ControlWindow w;
    SharedPointer<CBitmap> image = picture("cw_led.png");
    CLed* owner = nullptr;
};

// Children are placed every 14 pixels (12 wide plus the 2-pixel gap), so child 3 sits at x 52..64.
// Only the owner starts lit.
TEST_F(LedRow, ChildrenFollowTheRowWithTheOwnersTagAndPicture)
{
    ASSERT_EQ(owner->children.size(), 4u);
    for (int32_t k = 1; k <= 4; ++k) {
        const CLed* child = owner->getChild(k);
        EXPECT_EQ(child->getViewSize(), CRect(10 + 14 * k, 10, 22 + 14 * k, 18)) << k;
        EXPECT_EQ(child->getTag(), 42);
        EXPECT_EQ(child->getBackground(), image.get());
        EXPECT_EQ(child->parent, owner);
        EXPECT_FALSE(child->on);
    }
    EXPECT_TRUE(owner->on);
}

// Height 6 plus gap 4 puts each downward child 10 pixels below the last. With the final argument
// true, no children are made until createChildren is called, which then builds the 2 the count
// asks for.
TEST(LedRowLayout, DownwardRowsAndSuppressedChildren)
{
    auto down = owned(new CLed(0, CRect(0, 0, 10, 6), nullptr, 1, nullptr, 3, 90, 4));
    ASSERT_EQ(down->children.size(), 2u);
    EXPECT_EQ(down->getChild(1)->getViewSize(), CRect(0, 10, 10, 16));
    EXPECT_EQ(down->getChild(2)->getViewSize(), CRect(0, 20, 10, 26));

    auto none = owned(new CLed(0, CRect(0, 0, 10, 6), nullptr, 1, nullptr, 3, 0, 0, true));
    EXPECT_TRUE(none->children.empty());
    none->createChildren();
    EXPECT_EQ(none->children.size(), 2u);
}

// A row reports position k as k/128: child 3 gives 0.0234375 under the owner's tag 42, and only
// that child lights. With noEditGesture the value is still reported, but no begin or end is
// logged.
TEST_F(LedRow, ClickingAChildGivesTheOwnerItsPositionOver128)
{
    w.host().click(centreOf(3));
    EXPECT_FLOAT_EQ(owner->getValue(), 0.0234375f);
    ASSERT_EQ(w.listener.changes.size(), 1u);
    EXPECT_EQ(w.listener.changes[0].tag, 42);
    EXPECT_FLOAT_EQ(w.listener.changes[0].value, 3.f / 128);
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, false, true, false}));
    EXPECT_EQ(w.listener.log, (std::vector<std::string>{"begin 42", "end 42"}));

    w.host().click(centreOf(0));
    EXPECT_EQ(owner->getValue(), 0.f);
    EXPECT_EQ(w.listener.lastValue(), 0.f);
    EXPECT_EQ(lit(), (std::vector<bool>{true, false, false, false, false}));

    owner->noEditGesture = true;  // a row bound to no parameter
    w.listener.log.clear();
    w.host().click(centreOf(2));
    EXPECT_FLOAT_EQ(w.listener.lastValue(), 2.f / 128);
    EXPECT_TRUE(w.listener.log.empty());
}

// 3/128 lights position 3 and 0 lights the owner, and neither write calls the listener.
TEST_F(LedRow, SetValueLightsExactlyOnePosition)
{
    owner->setValue(3.f / 128);
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, false, true, false}));
    EXPECT_FLOAT_EQ(owner->getValue(), 3.f / 128);
    owner->setValue(0);
    EXPECT_EQ(lit(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_TRUE(w.listener.changes.empty()) << "values written by the editor are not reported";
}

// Normalized rows spread the positions over 0..1 in quarters, one per child. Clicking child 2
// sends 2.01/4 = 0.5025, and 1.0 lights the last child.
TEST_F(LedRow, NormalizedPositionsSpreadOverTheRow)
{
    owner->setNormalized(true);
    w.host().click(centreOf(2));
    EXPECT_FLOAT_EQ(owner->getValue(), 2.01f / 4);
    owner->setValue(0);
    owner->setValue(2.01f / 4);
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, true, false, false}));
    owner->setValue(1.f);  // int(1.01 × 4) = 4
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, false, false, true}));
}

// 0.9 is 115.2 in 128ths, far past the 4 children, so it lights nothing, and neither do the larger
// values or infinity. NaN lights the owner instead. The last render must not crash with a huge
// negative normalized value.
TEST_F(LedRow, ValuesOutsideTheRowLightNothingAndDoNotCrash)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float bad : {0.9f, 5.f, 1e30f, -1e30f, std::numeric_limits<float>::infinity()}) {
        owner->setValue(bad);
        EXPECT_EQ(lit(), (std::vector<bool>(5, false))) << bad;
    }
    owner->setValue(nan);
    EXPECT_TRUE(owner->on);
    owner->setNormalized(true);
    owner->setValue(-1e30f);
    w.host().renderAll();
}

// moveChild places a child at an offset from the owner's top-left, here (10, 40), and its
// mouseable area follows. setImage resizes the child to one frame of the picture: 40 rows over 4
// frames makes it 10 × 10. Indexes 9 and -1 name no child and are passed to check that they do not
// crash.
TEST_F(LedRow, ChildMovedAndResizedByTheEditor)
{
    owner->moveChild(2, 0, 30);
    EXPECT_EQ(owner->getChild(2)->getViewSize(), CRect(10, 40, 22, 48));
    EXPECT_EQ(owner->getChild(2)->getMouseableArea(), CRect(10, 40, 22, 48));
    auto strip = picture("cw_strip.png");  // 10 × 40 in 4 frames
    owner->setImage(1, strip.get(), 4);
    EXPECT_EQ(owner->getChild(1)->getViewSize(), CRect(24, 10, 34, 20));
    owner->moveChild(9, 1, 1);
    owner->setImage(-1, strip.get(), 0);
}

// cw_led.png holds the off picture in its top 8 rows and the on picture below. Value 1/128 lights
// child 1, so x 29 shows on and the owner at x 15 shows off. Style 2 keeps the top half whatever
// the state. With drawable false the owner leaves the black window showing.
TEST_F(LedRow, DrawsOnAndOffHalves)
{
    owner->setValue(1.f / 128);
    w.host().renderAll();
    EXPECT_TRUE(colorNear(w.host().pixel(15, 12), kCwLedOff));
    EXPECT_TRUE(colorNear(w.host().pixel(29, 12), kCwLedOn));
    owner->getChild(1)->style = 2;  // the picture unchanged whatever the state
    owner->getChild(1)->setDirty(true);
    w.host().renderAll();
    EXPECT_TRUE(colorNear(w.host().pixel(29, 12), kCwLedOff));
    owner->drawable = false;
    owner->getChild(1)->style = 0;
    owner->setValue(0);
    w.host().renderAll();
    EXPECT_TRUE(colorNear(w.host().pixel(15, 12), kBlackCColor)) << "not drawn at all";
}

// Single buttons of 12 × 8 at (10, 10).
class LedButton : public ::testing::Test
{
protected:
    // Without row arguments this is a single button with tag 5.
    LedButton() { led = w.add(new CLed(0, CRect(10, 10, 22, 18), &w.listener, 5, image.get())); }
    ControlWindow w;
    SharedPointer<CBitmap> image = picture("cw_led.png");
    CLed* led = nullptr;
};

// Each left click flips the value between 1 and 0 and reports the new value, so the first report
// is 0.
TEST_F(LedButton, ClickTogglesAndReadsOneOrZero)
{
    EXPECT_EQ(led->getValue(), 1.f) << "a button made by the editor starts on";
    w.host().click({15, 12});
    EXPECT_EQ(led->getValue(), 0.f);
    w.host().click({15, 12});
    EXPECT_EQ(led->getValue(), 1.f);
    ASSERT_EQ(w.listener.changes.size(), 2u);
    EXPECT_EQ(w.listener.changes[0].value, 0.f);
    w.host().click({15, 12}, kRButton);
    EXPECT_EQ(led->getValue(), 1.f) << "only the left button acts";
}

// Any value that gives a non-zero position in 128ths turns the button on. 0.001 × 128 truncates to
// 0, so that value turns it off, and so does NaN.
TEST_F(LedButton, SetValueSwitchesOnForAnyNonZeroPosition)
{
    led->setValue(1.f / 128);
    EXPECT_EQ(led->getValue(), 1.f);
    led->setValue(0.001f);  // int(0.128) = 0
    EXPECT_EQ(led->getValue(), 0.f);
    led->setValue(1.f);
    EXPECT_EQ(led->getValue(), 1.f);
    led->setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(led->getValue(), 0.f);
}

// After a click turns the button on, a later setValue(0) must still take effect.
TEST_F(LedButton, AValueWrittenAfterAClickIsApplied)
{
    led->setValue(0.f);
    w.host().click({15, 12});  // on
    ASSERT_EQ(led->getValue(), 1.f);
    led->setValue(0.f);
    EXPECT_EQ(led->getValue(), 0.f);
}

// By default both begin and end are logged on mouse-down, and mouse-up adds nothing. holdUntilUp
// defers the end to mouse-up, and noEditGesture logs neither.
TEST_F(LedButton, GestureModes)
{
    struct Case
    {
        bool hold;
        bool noGesture;
        std::vector<std::string> afterDown;
        std::vector<std::string> afterUp;
    };
    const Case cases[] = {
        {false, false, {"begin 5", "end 5"}, {"begin 5", "end 5"}},
        {true, false, {"begin 5"}, {"begin 5", "end 5"}},
        {false, true, {}, {}},
        {true, true, {}, {}},
    };
    for (const Case& c : cases) {
        led->holdUntilUp = c.hold;
        led->noEditGesture = c.noGesture;
        w.listener.log.clear();
        w.host().mouseDown({15, 12});
        EXPECT_EQ(w.listener.log, c.afterDown) << c.hold << c.noGesture;
        w.host().mouseUp({15, 12});
        EXPECT_EQ(w.listener.log, c.afterUp) << c.hold << c.noGesture;
    }
}

// Without a picture the click leaves the value at 1 yet still reports once, under tag 8.
TEST_F(LedButton, WithoutPictureTellsTheListenerWithoutToggling)
{
    auto* area = w.add(new CLed(0, CRect(50, 50, 70, 70), &w.listener, 8, nullptr));
    w.host().click({60, 60});
    EXPECT_EQ(area->getValue(), 1.f);
    ASSERT_EQ(w.listener.changes.size(), 1u);
    EXPECT_EQ(w.listener.changes[0].tag, 8);
}

// A direct click() is refused while the mouse is disabled.
TEST_F(LedButton, MouseDisabledButtonDoesNotToggle)
{
    led->setMouseEnabled(false);
    led->click();
    EXPECT_EQ(led->getValue(), 1.f);
}

// handCursor switches the cursor only while the pointer is over the button.
TEST_F(LedButton, HandCursorOverTheButton)
{
    led->handCursor = true;
    w.host().mouseMove({15, 12});
    EXPECT_EQ(w.host().cursor(), kCursorHand);
    w.host().mouseMove({100, 100});
    EXPECT_EQ(w.host().cursor(), kCursorDefault);
}

// After forget on the owner, each child left in the frame has its parent pointer cleared, and
// clicking it must not crash.
TEST(LedOwnership, ChildrenOutliveTheirOwnerSafely)
{
    ControlWindow w;
    auto* owner = new CLed(0, CRect(0, 0, 10, 10), &w.listener, 1, nullptr, 3);
    owner->addChildrenTo(w.frame());
    CLed* child = owner->getChild(1);
    owner->forget();  // never added: the owner goes, its children stay in the frame
    EXPECT_EQ(child->parent, nullptr);
    w.host().click(child->getViewSize().getCenter());
}

}  // namespace
}  // namespace bf::test
