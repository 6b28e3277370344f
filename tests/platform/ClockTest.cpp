#include "platform/Clock.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <thread>

namespace {

uint32_t steadyMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

// The tick is the monotonic clock in whole milliseconds, cut to 32 bits: a reading lies
// between two steady_clock readings taken around it, compared by wrapping differences.
TEST(TickMilliseconds, IsTheLow32BitsOfTheMonotonicClock)
{
    const uint32_t before = steadyMilliseconds();
    const uint32_t tick = bf::platform::tickMilliseconds();
    const uint32_t after = steadyMilliseconds();
    EXPECT_LE(static_cast<uint32_t>(tick - before), static_cast<uint32_t>(after - before));
}

TEST(TickMilliseconds, AdvancesWithElapsedTime)
{
    const uint32_t start = bf::platform::tickMilliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const uint32_t elapsed = bf::platform::tickMilliseconds() - start;
    EXPECT_GE(elapsed, 29u);  // whole milliseconds: a 30 ms sleep may read as 29
}
