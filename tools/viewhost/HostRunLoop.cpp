/*
 * Implements the VST3 Linux IRunLoop offered to the plug-in's view and serves the host's own file
 * descriptors in the same poll-based loop. Plug-in handlers and timers are kept in maps, each
 * holding a reference taken at registration and dropped on unregistration or destruction. Each
 * step polls every registered descriptor, calls the handlers whose descriptor is readable, then
 * fires the timers that are due, and records the longest time between two steps. runFor repeats
 * steps until a deadline passes or a done condition holds.
 */
#include "tools/viewhost/HostRunLoop.h"

#include <poll.h>
#include <vector>

using namespace Steinberg;

namespace bf::viewhost {

HostRunLoop::~HostRunLoop()
{
    // References still held for handlers that were never unregistered are released here.
    for (auto& [handler, fd] : fds_)
        handler->release();
    for (auto& [handler, timer] : timers_)
        handler->release();
}

tresult PLUGIN_API HostRunLoop::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid) ||
        FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
        *obj = static_cast<Linux::IRunLoop*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API HostRunLoop::registerEventHandler(Linux::IEventHandler* handler,
                                                     Linux::FileDescriptor fd)
{
    // Each handler holds one descriptor; registering it again is refused rather than replacing the
    // old one.
    if (handler == nullptr || fd < 0 || fds_.count(handler) != 0)
        return kInvalidArgument;
    handler->addRef();
    fds_[handler] = fd;
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::unregisterEventHandler(Linux::IEventHandler* handler)
{
    auto it = fds_.find(handler);
    if (it == fds_.end())
        return kInvalidArgument;
    fds_.erase(it);
    handler->release();
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::registerTimer(Linux::ITimerHandler* handler,
                                              Linux::TimerInterval ms)
{
    // A zero interval is refused, since such a timer would be due on every step.
    if (handler == nullptr || ms == 0 || timers_.count(handler) != 0)
        return kInvalidArgument;
    handler->addRef();
    // The first call comes one interval after registration.
    timers_[handler] = {ms, Clock::now() + std::chrono::milliseconds(ms)};
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::unregisterTimer(Linux::ITimerHandler* handler)
{
    auto it = timers_.find(handler);
    if (it == timers_.end())
        return kInvalidArgument;
    timers_.erase(it);
    handler->release();
    return kResultOk;
}

void HostRunLoop::watch(int fd, std::function<void()> onReadable)
{
    // Own callbacks take no reference and are keyed by descriptor, so watching the same fd again
    // replaces its callback.
    own_[fd] = std::move(onReadable);
}

void HostRunLoop::runFor(int ms, const std::function<bool()>& done)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (done && done())
            return;
        // Each step waits at most 5 ms, so the deadline and done are checked at least that often;
        // the last step may overrun the deadline by its poll and the callbacks it runs.
        step(5);
    }
}

void HostRunLoop::step(int timeoutMs)
{
    // The time between two turns of the loop: what the host's own clock and windows wait for
    // while a callback of the plug-in runs.
    const auto start = Clock::now();
    // The first step has no earlier one, so while lastStep_ holds its default no gap is measured.
    if (lastStep_ != Clock::time_point{} && start - lastStep_ > longestGap_)
        longestGap_ = start - lastStep_;
    lastStep_ = start;
    std::vector<pollfd> polls;
    std::vector<Linux::IEventHandler*> handlers;
    for (const auto& [handler, fd] : fds_) {
        // Plug-in descriptors come first in polls, so an index below handlers.size() is a plug-in
        // handler and the rest map into ownFds.
        polls.push_back({fd, POLLIN, 0});
        handlers.push_back(handler);
    }
    std::vector<int> ownFds;
    for (const auto& [fd, callback] : own_) {
        polls.push_back({fd, POLLIN, 0});
        ownFds.push_back(fd);
    }
    poll(polls.data(), polls.size(), timeoutMs);
    for (size_t i = 0; i < polls.size(); ++i) {
        if (polls[i].revents == 0)
            continue;
        if (i < handlers.size()) {
            // A handler removed by an earlier callback of this round is not called.
            auto it = fds_.find(handlers[i]);
            if (it == fds_.end())
                continue;
            Linux::IEventHandler* handler = it->first;
            // The extra reference keeps the handler alive if its callback unregisters it.
            handler->addRef();
            handler->onFDIsSet(it->second);
            handler->release();
        } else {
            auto it = own_.find(ownFds[i - handlers.size()]);
            if (it != own_.end())
                it->second();
        }
    }
    const auto now = Clock::now();
    // Due timers are collected first because onTimer may register or unregister timers, which
    // would disturb a walk over the map.
    std::vector<Linux::ITimerHandler*> due;
    for (const auto& [handler, timer] : timers_) {
        if (timer.due <= now)
            due.push_back(handler);
    }
    for (Linux::ITimerHandler* handler : due) {
        auto it = timers_.find(handler);
        if (it == timers_.end())
            continue;
        // The next due time counts from now, not from the old due time, so a late timer shifts
        // instead of firing several times to catch up: a 20 ms timer due at 100 but run at 107
        // next falls due at 127.
        it->second.due = now + std::chrono::milliseconds(it->second.interval);
        handler->addRef();
        handler->onTimer();
        handler->release();
    }
}

}  // namespace bf::viewhost
