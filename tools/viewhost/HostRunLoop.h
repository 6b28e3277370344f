#pragma once
// The host's Linux run loop (Steinberg::Linux::IRunLoop) of viewhost: poll() over the
// registered file descriptors plus interval timers, on the main thread.
#include "pluginterfaces/gui/iplugview.h"

#include <chrono>
#include <functional>
#include <map>

namespace bf::viewhost {

class HostRunLoop final : public Steinberg::Linux::IRunLoop
{
public:
    HostRunLoop() = default;
    ~HostRunLoop();
    HostRunLoop(const HostRunLoop&) = delete;
    HostRunLoop& operator=(const HostRunLoop&) = delete;

    Steinberg::tresult PLUGIN_API registerEventHandler(
        Steinberg::Linux::IEventHandler* handler, Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API
    unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval ms) override;
    Steinberg::tresult PLUGIN_API
    unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    // The loop lives on the stack of main(): references do not own it.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // A descriptor of the host itself, served like the plug-in's.
    void watch(int fd, std::function<void()> onReadable);
    // Serves everything until `done` returns true or `ms` milliseconds have passed.
    void runFor(int ms, const std::function<bool()>& done = nullptr);
    // Registrations the plug-in still holds (handlers and timers).
    size_t registrations() const { return fds_.size() + timers_.size(); }
    // The longest time between two turns of the loop since the last reset, in milliseconds.
    double longestGapMs() const
    {
        return std::chrono::duration<double, std::milli>(longestGap_).count();
    }
    void resetGap() { longestGap_ = {}, lastStep_ = {}; }

private:
    using Clock = std::chrono::steady_clock;
    struct Timer
    {
        Steinberg::Linux::TimerInterval interval;
        Clock::time_point due;
    };
    void step(int timeoutMs);

    std::map<Steinberg::Linux::IEventHandler*, int> fds_;
    std::map<Steinberg::Linux::ITimerHandler*, Timer> timers_;
    std::map<int, std::function<void()>> own_;
    Clock::time_point lastStep_{};
    Clock::duration longestGap_{};
};

}  // namespace bf::viewhost
