/*
 * Wraps a platform timer taken from the frame's platform frame. start() releases any earlier one
 * and asks for a new one, and each tick runs fire(), which calls the callback when one is set and
 * otherwise notifies the target.
 */
#include "gui/toolkit/Timer.h"

#include "gui/toolkit/Frame.h"
#include "gui/toolkit/platform/PlatformFrame.h"

namespace bf {

const IdStringPtr CVSTGUITimer::kMsgTimer = "timer fired";

CVSTGUITimer::CVSTGUITimer(std::function<void(CVSTGUITimer*)> callback, uint32_t fireTime)
    : callback_(std::move(callback)), fireTime_(fireTime > 0 ? fireTime : 1)
{}

CVSTGUITimer::CVSTGUITimer(CBaseObject* target, uint32_t fireTime)
    : target_(target), fireTime_(fireTime > 0 ? fireTime : 1)
{}

CVSTGUITimer::~CVSTGUITimer() = default;

bool CVSTGUITimer::start(CFrame* frame)
{
    stop();
    if (frame == nullptr || frame->getPlatformFrame() == nullptr)
        return false;
    timer_ = frame->getPlatformFrame()->startTimer(fireTime_, [this] { fire(); });
    return timer_ != nullptr;
}

void CVSTGUITimer::stop()
{
    timer_.reset();
}

void CVSTGUITimer::fire()
{
    // The extra reference keeps the timer alive while the callback or target drops its own
    // reference during the call.
    SharedPointer<CVSTGUITimer> keep(this);
    if (callback_)
        callback_(this);
    else if (target_ != nullptr)
        target_->notify(this, kMsgTimer);
}

}  // namespace bf
