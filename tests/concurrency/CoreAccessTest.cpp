#include "engine/MessageQueue.h"
#include "shell/CoreAccess.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace bf {
namespace {

TEST(CoreAccess, AudioThreadIsRefusedWhileMessageThreadHoldsTheCore)
{
    CoreAccess access;
    {
        CoreAccess::MessageScope scope(access);
        ASSERT_TRUE(scope.owns());
        CoreAccess::MessageScope nested(access);
        EXPECT_FALSE(nested.owns());
        bool audioGotIt = true;
        std::thread audio([&] { audioGotIt = access.tryEnterAudio(); });
        audio.join();
        EXPECT_FALSE(audioGotIt);
    }
    EXPECT_TRUE(access.tryEnterAudio());
    access.leaveAudio();
}

// The pattern the processor uses: requests pushed by the message thread are applied by
// whichever side owns the core; state touched under ownership needs no other protection.
TEST(CoreAccess, RequestsAppliedByBothSidesAreAppliedExactlyOnce)
{
    CoreAccess access;
    MessageQueue requests(1024, 8);
    long long coreSum = 0;  // plain state, only touched by the owner
    int appliedCount = 0;
    std::atomic<bool> done{false};
    constexpr int kRequests = 200'000;

    auto apply = [&] {
        requests.drain([&](const QueuedMessage& m) {
            coreSum += m.index;
            ++appliedCount;
        });
    };

    std::thread audio([&] {
        while (!done.load(std::memory_order_acquire)) {
            if (access.tryEnterAudio()) {
                apply();
                access.leaveAudio();
            }
        }
    });

    long long expected = 0;
    for (int i = 1; i <= kRequests;) {
        if (!requests.push(1, i, 0.0f)) {
            std::this_thread::yield();
            continue;
        }
        expected += i;
        ++i;
        if (i % 64 == 0) {  // now and then the message thread applies them itself
            CoreAccess::MessageScope scope(access);
            if (scope.owns())
                apply();
        }
    }
    for (;;) {
        CoreAccess::MessageScope scope(access);
        apply();
        if (requests.empty())
            break;
    }
    done.store(true, std::memory_order_release);
    audio.join();
    EXPECT_EQ(appliedCount, kRequests);
    EXPECT_EQ(coreSum, expected);
}

}  // namespace
}  // namespace bf
