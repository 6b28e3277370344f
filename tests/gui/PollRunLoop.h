/*
 * Runs registered callbacks on a single thread: one set fires when a file descriptor becomes
 * ready, the other on a repeating timer. Both live in one id-keyed map. Ids come from a counter
 * that starts at 1 and only grows. runFor() calls step() in rounds of at most 10 ms until its
 * deadline or until done() holds. Each step first polls the descriptors and then fires the timers
 * that are due.
 */
#pragma once
// A small poll()-based IPlatformRunLoop for tests that need real file descriptors and timers.
#include "gui/toolkit/RunLoop.h"

#include <chrono>
#include <functional>
#include <map>
#include <poll.h>
#include <vector>

namespace bf::test {

class PollRunLoop final : public IPlatformRunLoop
{
public:
    uint64_t addFileDescriptor(int fd, Callback onReadable) override
    {
        const uint64_t id = next_++;
        // A descriptor entry gets interval 0 and a default due time; step() uses neither for
        // descriptors.
        entries_[id] = {fd, 0, {}, std::move(onReadable)};
        return id;
    }
    uint64_t addTimer(uint32_t intervalMs, Callback onTimer) override
    {
        const uint64_t id = next_++;
        // The first due time uses the raw interval, but repeats use at least 1 ms: addTimer(0)
        // fires on the next step and then on every later step.
        entries_[id] = {-1, intervalMs > 0 ? intervalMs : 1,
                        Clock::now() + std::chrono::milliseconds(intervalMs), std::move(onTimer)};
        return id;
    }
    // Erasing an unknown id does nothing, and callbacks may remove entries, since step() looks
    // every id up again before calling it.
    void remove(uint64_t id) override { entries_.erase(id); }

    // Serves descriptors and timers for `ms` milliseconds or until `done` says so.
    bool runFor(int ms, const std::function<bool()>& done = nullptr)
    {
        // done() is checked before each step and once more at the deadline. With no done() the
        // result is true; with ms <= 0 no step runs and only done() decides.
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            if (done && done())
                return true;
            step(10);
        }
        return done ? done() : true;
    }

    size_t size() const { return entries_.size(); }

private:
    using Clock = std::chrono::steady_clock;
    // fd is -1 for a timer; interval is in milliseconds; due is the next firing time.
    struct Entry
    {
        int fd;
        uint32_t interval;
        Clock::time_point due;
        Callback callback;
    };

    void step(int timeoutMs)
    {
        // The descriptors and their ids are copied into parallel vectors first, so callbacks that
        // add or remove entries do not disturb this round.
        std::vector<pollfd> fds;
        std::vector<uint64_t> ids;
        for (const auto& [id, e] : entries_) {
            if (e.fd >= 0) {
                fds.push_back({e.fd, POLLIN, 0});
                ids.push_back(id);
            }
        }
        // poll sleeps up to timeoutMs even with no descriptors, which paces timers to about one
        // firing per step; its result is ignored, and revents starts at 0, so a failed poll fires
        // nothing.
        poll(fds.data(), fds.size(), timeoutMs);
        for (size_t i = 0; i < fds.size(); ++i) {
            // Any nonzero revents fires the callback, hang-up and error included, not just POLLIN.
            if (fds[i].revents == 0)
                continue;
            // Looked up again because an earlier callback in this round may have removed this
            // entry.
            auto it = entries_.find(ids[i]);
            if (it != entries_.end()) {
                Callback callback = it->second.callback;  // it may remove itself
                callback();
            }
        }
        // All timers are judged against one moment, and each is rescheduled from that moment
        // rather than from its old due time, so a late timer fires once instead of catching up.
        const auto now = Clock::now();
        std::vector<uint64_t> due;
        for (const auto& [id, e] : entries_) {
            if (e.fd < 0 && e.due <= now)
                due.push_back(id);
        }
        for (uint64_t id : due) {
            auto it = entries_.find(id);
            if (it == entries_.end())
                continue;
            // Rescheduled before its callback runs, so a callback that removes or re-adds timers
            // sees a settled entry.
            it->second.due = now + std::chrono::milliseconds(it->second.interval);
            Callback callback = it->second.callback;
            callback();
        }
    }

    // std::map orders by id, so descriptors are polled and timers fired in the order they were
    // added.
    std::map<uint64_t, Entry> entries_;
    uint64_t next_ = 1;
};

}  // namespace bf::test
