/*
 * Adapts the host's Linux run loop to the toolkit's IPlatformRunLoop. Each addFileDescriptor or
 * addTimer call wraps its callback in a reference-counted Handler, registers it with the host and
 * records it in handlers_ under a fresh id. remove() finds the id and erases it, then disarms the
 * handler so later host calls do nothing. It then unregisters the handler by the kind encoded in
 * the id's top bit and drops this object's reference. The destructor removes whatever is still
 * registered.
 */
#include "gui/Vst3RunLoop.h"

#include <atomic>

using namespace Steinberg;

namespace bf {

// One registration: the host holds it as an event or timer handler.
class Vst3RunLoop::Handler final : public Linux::IEventHandler, public Linux::ITimerHandler
{
public:
    explicit Handler(Callback callback) : callback_(std::move(callback)) {}

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        // FUnknown and IEventHandler both return the IEventHandler base, so the host gets the same
        // pointer whichever of the two it asks for.
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) ||
            FUnknownPrivate::iidEqual(iid, Linux::IEventHandler::iid)) {
            *obj = static_cast<Linux::IEventHandler*>(this);
        } else if (FUnknownPrivate::iidEqual(iid, Linux::ITimerHandler::iid)) {
            *obj = static_cast<Linux::ITimerHandler*>(this);
        } else {
            *obj = nullptr;
            return kNoInterface;
        }
        addRef();
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return ++refs_; }
    uint32 PLUGIN_API release() override
    {
        // The test uses the value returned by the atomic decrement itself, so only one release can
        // see zero and delete.
        const uint32 left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    void PLUGIN_API onFDIsSet(Linux::FileDescriptor) override { call(); }
    void PLUGIN_API onTimer() override { call(); }

    // Stops calling back (the registration is being removed).
    void disarm() { armed_ = false; }

private:
    void call()
    {
        if (!armed_)
            return;
        // The callback may remove this registration: stay alive until it returns.
        addRef();
        callback_();
        release();
    }

    Callback callback_;
    // Starts at 1 for the creator's reference, which remove() or a failed registration gives back
    // with release().
    std::atomic<uint32> refs_{1};
    bool armed_ = true;
};

Vst3RunLoop::Vst3RunLoop(Linux::IRunLoop* loop) : loop_(loop) {}

Vst3RunLoop::~Vst3RunLoop()
{
    // remove() erases the entry it is given, so each pass shrinks the map until every registration
    // is unregistered.
    while (!handlers_.empty())
        remove(handlers_.begin()->first);
}

IPtr<Linux::IRunLoop> Vst3RunLoop::queryFrom(FUnknown* plugFrame)
{
    if (plugFrame == nullptr)
        return nullptr;
    void* obj = nullptr;
    if (plugFrame->queryInterface(Linux::IRunLoop::iid, &obj) != kResultOk || obj == nullptr)
        return nullptr;
    return owned(static_cast<Linux::IRunLoop*>(obj));
}

uint64_t Vst3RunLoop::addFileDescriptor(int fd, Callback onReadable)
{
    if (!loop_ || fd < 0 || !onReadable)
        return 0;
    auto* handler = new Handler(std::move(onReadable));
    if (loop_->registerEventHandler(handler, fd) != kResultOk) {
        handler->release();
        return 0;
    }
    // Ids start at 1, so 0 stays free as the failure result.
    const uint64_t id = nextId_++;
    handlers_[id] = handler;
    return id;
}

uint64_t Vst3RunLoop::addTimer(uint32_t intervalMs, Callback onTimer)
{
    if (!loop_ || !onTimer)
        return 0;
    auto* handler = new Handler(std::move(onTimer));
    // An interval of 0 is raised to 1 ms.
    if (loop_->registerTimer(handler, intervalMs > 0 ? intervalMs : 1) != kResultOk) {
        handler->release();
        return 0;
    }
    // Ids above 2^63 are timers, so remove() knows which kind to unregister.
    const uint64_t id = (nextId_++) | (uint64_t{1} << 63);
    handlers_[id] = handler;
    return id;
}

void Vst3RunLoop::remove(uint64_t id)
{
    auto it = handlers_.find(id);
    if (it == handlers_.end())
        return;
    Handler* handler = it->second;
    handlers_.erase(it);
    // Disarmed before unregistering: if the host still delivers an event, call() returns at once.
    // The final release deletes the handler unless a running call() still holds its own reference.
    handler->disarm();
    if (id & (uint64_t{1} << 63))
        loop_->unregisterTimer(handler);
    else
        loop_->unregisterEventHandler(handler);
    handler->release();
}

}  // namespace bf
