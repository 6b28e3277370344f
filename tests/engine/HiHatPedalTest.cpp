#include "engine/HiHatPedal.h"

#include <gtest/gtest.h>

namespace bf {
namespace {

constexpr int32_t kOpen = 0;
constexpr int32_t kClosed = 127;

// Moves the pedal from 20 to 120 in ten equal steps over `frames` frames. The middle of the
// eleven recorded steps (index 5) is value 70 at frame frames / 2.
HiHatPedal closing(double rate, int32_t frames)
{
    HiHatPedal pedal;
    pedal.setSampleRate(rate);
    for (int32_t step = 0; step <= 10; ++step)
        pedal.push(frames * step / 10, 20 + 10 * step, kOpen);
    return pedal;
}

TEST(HiHatPedal, FasterClosingGivesHigherVelocitiesAtAnyRate)
{
    struct Case
    {
        double rate;
        int32_t frames;     // duration of the movement
        float sensitivity;  // "CCCloseSens" x 1.6
        int32_t expected;   // int((127 - 70) x scale x sensitivity / (frames - frames / 2))
    };
    const Case cases[] = {
        {44100.0, 4000, 1.0f, 36},   // 57 x 1270 / 2000 = 36.2
        {44100.0, 2000, 1.0f, 72},   // 72.4
        {44100.0, 1200, 1.0f, 120},  // 120.7
        {44100.0, 1000, 1.0f, 127},  // 144.8, limited
        {88200.0, 4000, 1.0f, 72},   // the same movement in seconds at twice the rate
        {88200.0, 8000, 1.0f, 36},  {44100.0, 2000, 0.5f, 36},
        {44100.0, 4000, 0.016f, 1},  // 0.58 rounds down to 0, which plays as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.frames << " frames");
        const HiHatPedal pedal = closing(c.rate, c.frames);
        EXPECT_EQ(pedal.historyCount(), 11);
        EXPECT_EQ(pedal.velocityAt(c.frames, kClosed, kClosed, c.sensitivity), c.expected);
    }
}

TEST(HiHatPedal, TimeScaleFollowsTheRate)
{
    HiHatPedal pedal;
    EXPECT_FLOAT_EQ(pedal.timeScale(), 1270.0f);
    pedal.setSampleRate(88200.0);
    EXPECT_FLOAT_EQ(pedal.timeScale(), 2540.0f);
    pedal.setSampleRate(0.0);  // ignored
    pedal.setSampleRate(-5.0);
    EXPECT_FLOAT_EQ(pedal.timeScale(), 2540.0f);
}

TEST(HiHatPedal, NoUsableSpeedGivesNoChick)
{
    // Closing at the very frame of the middle step, or "closing" to a lower value.
    const HiHatPedal pedal = closing(44100.0, 1000);
    EXPECT_EQ(pedal.velocityAt(500, kClosed, kClosed, 1.0f), -1);
    EXPECT_EQ(pedal.velocityAt(400, kClosed, kClosed, 1.0f), -1);
    EXPECT_EQ(pedal.velocityAt(1000, 60, kClosed, 1.0f), -1);

    // Already closed: no second chick.
    HiHatPedal closed = closing(44100.0, 1000);
    closed.closed(kClosed);
    EXPECT_EQ(closed.historyCount(), 0);
    EXPECT_EQ(closed.time(), 0);
    EXPECT_EQ(closed.velocityAt(100, kClosed, kClosed, 1.0f), -1);
}

TEST(HiHatPedal, WithoutHistoryTheSensitivityAloneGivesTheVelocity)
{
    HiHatPedal pedal;
    EXPECT_EQ(pedal.velocityAt(0, kClosed, kClosed, 0.5f), 63);
    EXPECT_EQ(pedal.velocityAt(0, kClosed, kClosed, 1.0f), 127);
    EXPECT_EQ(pedal.velocityAt(0, kClosed, kClosed, 1.6f), 127);
    EXPECT_EQ(pedal.velocityAt(0, kClosed, kClosed, 0.0f), 0);
}

TEST(HiHatPedal, HistoryStartsOverNearTheOpenLimitAndOnClearBackwardMoves)
{
    HiHatPedal pedal;
    pedal.advance(300);
    pedal.push(300, 50, 45);  // within 10 of the open limit 45
    EXPECT_EQ(pedal.historyCount(), 0);
    EXPECT_EQ(pedal.time(), 0);
    EXPECT_EQ(pedal.lastValue(), 50);

    pedal.push(10, 60, 45);
    pedal.push(20, 70, 45);
    pedal.push(30, 65, 45);  // 5 back: ignored
    EXPECT_EQ(pedal.historyCount(), 2);
    EXPECT_EQ(pedal.lastValue(), 70);
    pedal.push(40, 70, 45);  // equal counts as forward
    EXPECT_EQ(pedal.historyCount(), 3);
    pedal.advance(100);
    pedal.push(50, 63, 45);  // 7 back: starts over
    EXPECT_EQ(pedal.historyCount(), 0);
    EXPECT_EQ(pedal.time(), 0);
    EXPECT_EQ(pedal.lastValue(), 63);
}

TEST(HiHatPedal, ALongMovementKeepsOverwritingTheLastPlace)
{
    HiHatPedal pedal;
    for (int32_t t = 0; t < 1500; ++t)
        pedal.push(t, 100, kOpen);
    EXPECT_EQ(pedal.historyCount(), 999);
    // Middle step 499 was recorded at frame 499.
    EXPECT_EQ(pedal.velocityAt(499 + 2700, kClosed, kClosed, 1.0f), 12);  // 27 x 1270 / 2700
}

TEST(HiHatPedal, TheCounterSaturates)
{
    HiHatPedal pedal;
    pedal.advance(INT32_MAX - 5);
    pedal.advance(100);
    EXPECT_EQ(pedal.time(), INT32_MAX);
    pedal.advance(-50);
    EXPECT_EQ(pedal.time(), INT32_MAX);
}

}  // namespace
}  // namespace bf
