// Timers run on the frame's event loop (the headless clock here).
#include "ToolkitSupport.h"
#include "gui/toolkit/Timer.h"

#include <gtest/gtest.h>

namespace bf::test {
namespace {

// With a 10 ms interval, advancing 35 ms fires at 10, 20 and 30; 40 lies past the advance.
TEST(Timer, FiresEveryIntervalUntilStopped)
{
    HeadlessWindow window;
    std::vector<uint64_t> fired;
    auto timer =
        makeOwned<CVSTGUITimer>([&](CVSTGUITimer*) { fired.push_back(window.host->now()); }, 10);
    ASSERT_TRUE(timer->start(window.frame));
    window.host->advanceTime(35);
    EXPECT_EQ(fired, (std::vector<uint64_t>{10, 20, 30}));
    timer->stop();
    window.host->advanceTime(100);
    EXPECT_EQ(fired.size(), 3u);
    // Stopping must also take the timer's registration off the headless host, not just silence the
    // callback.
    EXPECT_EQ(window.host->timerCount(), 0);
}

TEST(Timer, NotifiesItsTargetAndMayStopItselfWhileFiring)
{
    class Target : public CBaseObject
    {
    public:
        CMessageResult notify(CBaseObject* sender, IdStringPtr message) override
        {
            // The second firing stops the timer from inside its own notification; without the
            // stop, 50 ms at a 5 ms interval would give ten firings.
            if (message == CVSTGUITimer::kMsgTimer && ++count == 2)
                static_cast<CVSTGUITimer*>(sender)->stop();
            return kMessageNotified;
        }
        int count = 0;
    };
    HeadlessWindow window;
    auto target = makeOwned<Target>();
    auto timer = makeOwned<CVSTGUITimer>(target.get(), 5);
    ASSERT_TRUE(timer->start(window.frame));
    window.host->advanceTime(50);
    EXPECT_EQ(target->count, 2);
    EXPECT_FALSE(timer->isRunning());
}

TEST(Timer, NeedsAnOpenFrame)
{
    auto timer = makeOwned<CVSTGUITimer>([](CVSTGUITimer*) {}, 10);
    EXPECT_FALSE(timer->start(nullptr));
    // This frame is never opened, so start refuses it; close() then releases it.
    auto* closed = new CFrame(CRect(0, 0, 10, 10), nullptr);
    EXPECT_FALSE(timer->start(closed));
    closed->close();
}

}  // namespace
}  // namespace bf::test
