/*
 * Implements the relay's connect, disconnect and notify handshake and its message log. connect
 * stores the destination before asking the source to connect back to the relay, and undoes that if
 * the source refuses. notify logs a snapshot under logMutex_, then forwards through a local
 * reference.
 */
#include "host/ConnectionRelay.h"

using namespace Steinberg;

namespace bf::host {

ConnectionRelay::ConnectionRelay(Vst::IConnectionPoint* source) : source_(source) {}

IPtr<ConnectionRelay> ConnectionRelay::make(Vst::IConnectionPoint* source)
{
    return owned(new ConnectionRelay(source));
}

tresult PLUGIN_API ConnectionRelay::connect(Vst::IConnectionPoint* other)
{
    if (other == nullptr || !source_)
        return kInvalidArgument;
    if (destination_)
        return kResultFalse;
    destination_ = other;
    // The source's result is returned unchanged; on failure the destination is cleared, so a later
    // connect can try again.
    const tresult result = source_->connect(this);
    if (result != kResultOk)
        destination_ = nullptr;
    return result;
}

tresult PLUGIN_API ConnectionRelay::disconnect(Vst::IConnectionPoint* other)
{
    if (other == nullptr)
        return kInvalidArgument;
    if (other != destination_.get())
        return kResultFalse;
    // With no source there is nothing to undo, so kResultOk is reported; the destination is
    // cleared whatever the source answers.
    const tresult result = source_ ? source_->disconnect(this) : kResultOk;
    destination_ = nullptr;
    return result;
}

tresult PLUGIN_API ConnectionRelay::notify(Vst::IMessage* message)
{
    if (message == nullptr)
        return kInvalidArgument;
    {
        // The snapshot is taken before the lock, so copying the attributes does not hold
        // logMutex_.
        MessageRecord record = MessageRecord::of(message);
        std::lock_guard<std::mutex> lock(logMutex_);
        log_.push_back(std::move(record));
    }
    // Held across the call so a disconnect from inside the receiver cannot free it under us.
    IPtr<Vst::IConnectionPoint> destination = destination_;
    if (!destination || !forwarding_.load())
        return kResultFalse;
    return destination->notify(message);
}

std::vector<MessageRecord> ConnectionRelay::log() const
{
    std::lock_guard<std::mutex> lock(logMutex_);
    return log_;
}

void ConnectionRelay::clearLog()
{
    std::lock_guard<std::mutex> lock(logMutex_);
    log_.clear();
}

}  // namespace bf::host
