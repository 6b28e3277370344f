#pragma once
// An IConnectionPoint placed between two plug-in connection points, the way hosts put a proxy
// between processor and controller. `source` is connected to the relay; the relay forwards
// every message it is notified of to `destination`, and keeps a deep copy of each one for
// tests. Forwarding can be switched off; messages are still recorded then.
// Thread: message thread for connect/disconnect/notify; the log may be read from any thread.
#include "host/ComObject.h"
#include "host/Message.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace bf::host {

class ConnectionRelay final : public ComObject<Steinberg::Vst::IConnectionPoint>
{
public:
    // `source` is the connection point whose messages this relay carries.
    static Steinberg::IPtr<ConnectionRelay> make(Steinberg::Vst::IConnectionPoint* source);

    // IConnectionPoint. connect(destination) remembers the destination and connects the source
    // to this relay (kResultFalse when already connected, kInvalidArgument for null).
    // disconnect(destination) undoes it. notify records the message and, when forwarding is
    // on, passes it to the destination and returns its result (kResultFalse while
    // unconnected or switched off).
    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;

    bool isConnected() const { return destination_ != nullptr; }
    void setForwarding(bool on) { forwarding_.store(on); }
    bool forwarding() const { return forwarding_.load(); }

    std::vector<MessageRecord> log() const;
    void clearLog();

private:
    explicit ConnectionRelay(Steinberg::Vst::IConnectionPoint* source);

    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> source_;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> destination_;
    std::atomic<bool> forwarding_{true};
    mutable std::mutex logMutex_;
    std::vector<MessageRecord> log_;
};

}  // namespace bf::host
