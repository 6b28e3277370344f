#pragma once
// CVSTGUITimer: a repeating timer that runs on a frame's event loop (the host's run loop for
// X11 windows, the test clock for headless frames). It fires every `fireTime` milliseconds
// between start() and stop(), calling its callback or sending kMsgTimer to its target.
// Thread: MT only.
#include "gui/toolkit/Base.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace bf {

class CFrame;
class IPlatformTimer;

class CVSTGUITimer : public CBaseObject
{
public:
    // One object: compare by address or by text.
    static const IdStringPtr kMsgTimer;

    CVSTGUITimer(std::function<void(CVSTGUITimer*)> callback, uint32_t fireTime);
    // `target` is not owned: stop the timer before the target goes away.
    CVSTGUITimer(CBaseObject* target, uint32_t fireTime);
    ~CVSTGUITimer() override;

    // Starts firing on `frame`'s event loop; false when the frame is null or not open.
    bool start(CFrame* frame);
    void stop();
    bool isRunning() const { return timer_ != nullptr; }
    void setFireTime(uint32_t ms) { fireTime_ = ms > 0 ? ms : 1; }
    uint32_t getFireTime() const { return fireTime_; }

private:
    void fire();

    std::function<void(CVSTGUITimer*)> callback_;
    CBaseObject* target_ = nullptr;
    uint32_t fireTime_;
    std::unique_ptr<IPlatformTimer> timer_;
};

}  // namespace bf
