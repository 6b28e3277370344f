// COrvVerticalSlider and COrvHorizontalSlider.
#include "gui/widgets/OrvSliders.h"
#include "tests/gui/control_widgets/ControlSupport.h"

namespace bf::test {
namespace {

// A vertical slider of 10 × 120 at (20, 100) with a 10 × 20 handle travelling from y 100 to
// 200, created as the editor does (style bit 5: minimum at the bottom).
class VerticalSlider : public ::testing::Test
{
protected:
    VerticalSlider()
    {
        slider = w.add(new COrvVerticalSlider(CRect(20, 100, 30, 220), &w.listener, 4, 100, 200,
                                              handle.get(), nullptr, CPoint(0, 0), 5));
        slider->setValue(0);
    }
    ControlWindow w;
    SharedPointer<CBitmap> handle = picture("cw_handle.png");
    COrvVerticalSlider* slider = nullptr;
};

TEST_F(VerticalSlider, StyleBitFiveAnchorsTheMinimumAtTheBottom)
{
    EXPECT_TRUE(slider->getStyle() & kBottom);
    EXPECT_EQ(slider->handleRect().top, 200);
    w.host().renderAll();
    EXPECT_TRUE(colorNear(w.host().pixel(25, 210), kCwHandle));
}

TEST_F(VerticalSlider, AClickThatHasNotMovedDoesNotMoveTheHandle)
{
    // A free click away from the handle, then a first move that repeats the click point.
    w.host().mouseDown({25, 120});
    EXPECT_EQ(slider->getValue(), 0.f);
    w.host().mouseMove({25, 120}, kLButton);
    EXPECT_EQ(slider->getValue(), 0.f);
    // The first real move drags the handle's centre to the mouse: top at 150 of 100..200.
    w.host().mouseMove({25, 160}, kLButton);
    EXPECT_NEAR(slider->getValue(), 0.5f, 1e-5f);
    w.host().mouseUp({25, 160});
    EXPECT_EQ(w.listener.log, (std::vector<std::string>{"begin 4", "end 4"}));
}

TEST_F(VerticalSlider, FirstMoveElsewhereMovesAtOnce)
{
    w.host().mouseDown({25, 120});
    w.host().mouseMove({25, 160}, kLButton);
    EXPECT_NEAR(slider->getValue(), 0.5f, 1e-5f);
    w.host().mouseCancel();
    EXPECT_EQ(slider->getValue(), 0.f);
}

TEST_F(VerticalSlider, BadStyleBitFallsBackToBottom)
{
    auto* other = w.add(new COrvVerticalSlider(CRect(40, 100, 50, 220), nullptr, 5, 100, 200,
                                               handle.get(), nullptr, CPoint(0, 0), 99));
    EXPECT_TRUE(other->getStyle() & kBottom);
}

TEST(HorizontalSlider, VerticalWheelMovesIt)
{
    ControlWindow w;
    auto handle = picture("cw_handle.png");
    auto* slider = w.add(new COrvHorizontalSlider(CRect(20, 20, 140, 40), &w.listener, 9, 20, 130,
                                                  handle.get(), nullptr, CPoint(0, 0), 4));
    slider->setValue(0.5f);
    slider->setWheelInc(0.1f);
    EXPECT_TRUE(w.host().wheel({30, 30}, 0, 1));
    EXPECT_NEAR(slider->getValue(), 0.6f, 1e-5f);
    w.host().wheel({30, 30}, 0, -2);
    EXPECT_NEAR(slider->getValue(), 0.4f, 1e-5f);
    // A horizontal turn still goes its own way (to the left lowers it).
    w.host().wheel({30, 30}, 1, 0);
    EXPECT_NEAR(slider->getValue(), 0.3f, 1e-5f);
    EXPECT_NEAR(w.listener.lastValue(), 0.3f, 1e-5f);
}

}  // namespace
}  // namespace bf::test
