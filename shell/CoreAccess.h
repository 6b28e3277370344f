#pragma once
// Exclusive ownership of the plug-in core, handed between the audio thread and the message
// thread without ever making the audio thread wait.
//
// The audio thread takes the core for one block with tryEnterAudio(); when the message
// thread holds it (it only does so while the host is not processing, or during set-up
// calls that hosts make with processing stopped) the block is rendered silent instead.
// The message thread takes it with MessageScope, yielding until a running block ends.
// Whoever owns the core is also the producer of the notification queue and the consumer
// of the request queue; the acquire/release pair on m_owner orders those hand-overs.
#include <atomic>
#include <thread>

namespace bf {

class CoreAccess
{
public:
    // RT
    bool tryEnterAudio()
    {
        int expected = kFree;
        return m_owner.compare_exchange_strong(expected, kAudio, std::memory_order_acquire,
                                               std::memory_order_relaxed);
    }
    // RT
    void leaveAudio() { m_owner.store(kFree, std::memory_order_release); }

    // MT. owns() is false for a nested scope on a thread that already holds the core.
    class MessageScope
    {
    public:
        explicit MessageScope(CoreAccess& access) : m_access(access)
        {
            for (;;) {
                int expected = kFree;
                if (m_access.m_owner.compare_exchange_weak(
                        expected, kMessage, std::memory_order_acquire, std::memory_order_relaxed)) {
                    m_access.m_messageThread.store(std::this_thread::get_id(),
                                                   std::memory_order_relaxed);
                    m_owns = true;
                    return;
                }
                if (expected == kMessage &&
                    m_access.m_messageThread.load(std::memory_order_relaxed) ==
                        std::this_thread::get_id())
                    return;
                std::this_thread::yield();
            }
        }
        ~MessageScope()
        {
            if (!m_owns)
                return;
            m_access.m_messageThread.store(std::thread::id(), std::memory_order_relaxed);
            m_access.m_owner.store(kFree, std::memory_order_release);
        }
        MessageScope(const MessageScope&) = delete;
        MessageScope& operator=(const MessageScope&) = delete;
        bool owns() const { return m_owns; }

    private:
        CoreAccess& m_access;
        bool m_owns = false;
    };

private:
    static constexpr int kFree = 0;
    static constexpr int kAudio = 1;
    static constexpr int kMessage = 2;
    std::atomic<int> m_owner{kFree};
    std::atomic<std::thread::id> m_messageThread{};
};

}  // namespace bf
