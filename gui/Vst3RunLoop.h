#pragma once
// The host's Linux run loop (Steinberg::Linux::IRunLoop, offered by its IPlugFrame) in the
// shape the toolkit's X11 backend uses. Thread: MT only (the host's UI thread).
#include "gui/toolkit/RunLoop.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <map>

namespace bf {

class Vst3RunLoop final : public IPlatformRunLoop
{
public:
    // Keeps a reference to `loop` (not null).
    explicit Vst3RunLoop(Steinberg::Linux::IRunLoop* loop);
    // Unregisters whatever is still registered.
    ~Vst3RunLoop() override;
    Vst3RunLoop(const Vst3RunLoop&) = delete;
    Vst3RunLoop& operator=(const Vst3RunLoop&) = delete;

    uint64_t addFileDescriptor(int fd, Callback onReadable) override;
    uint64_t addTimer(uint32_t intervalMs, Callback onTimer) override;
    void remove(uint64_t id) override;

    // The run loop of a host's plug frame, or null when the frame offers none.
    static Steinberg::IPtr<Steinberg::Linux::IRunLoop> queryFrom(Steinberg::FUnknown* plugFrame);

private:
    class Handler;
    Steinberg::IPtr<Steinberg::Linux::IRunLoop> loop_;
    std::map<uint64_t, Handler*> handlers_;
    uint64_t nextId_ = 1;
};

}  // namespace bf
