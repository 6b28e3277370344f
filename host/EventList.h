#pragma once
// A fixed-capacity IEventList for one process block. All storage is allocated by the
// constructor; adding, reading and clearing never allocate. Data-event payloads added through
// addDataEvent are copied into an internal byte pool of fixed size.
// Thread: filled by the host thread that prepares a block, read or filled by the plug-in inside
// process (RT); one thread at a time.
#include "host/ComObject.h"
#include "pluginterfaces/vst/ivstevents.h"

#include <cstdint>
#include <vector>

namespace bf::host {

class EventList final : public OwnedComObject<Steinberg::Vst::IEventList>
{
public:
    explicit EventList(Steinberg::int32 capacity = 1024, std::size_t dataBytes = 4096);

    // IEventList. getEvent: kInvalidArgument for an index outside 0..count-1. addEvent:
    // kResultFalse when the list is full (the event is dropped).
    Steinberg::int32 PLUGIN_API getEventCount() override { return count_; }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index,
                                           Steinberg::Vst::Event& e) override;
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;

    // Convenience builders; sampleOffset in samples from the block start, velocity and
    // pressure 0..1, channel 0..15, pitch 0..127. Same results as addEvent.
    Steinberg::tresult addNoteOn(Steinberg::int32 sampleOffset, Steinberg::int16 channel,
                                 Steinberg::int16 pitch, float velocity,
                                 Steinberg::int32 noteId = -1, Steinberg::int32 bus = 0);
    Steinberg::tresult addNoteOff(Steinberg::int32 sampleOffset, Steinberg::int16 channel,
                                  Steinberg::int16 pitch, float velocity = 0.0f,
                                  Steinberg::int32 noteId = -1, Steinberg::int32 bus = 0);
    Steinberg::tresult addPolyPressure(Steinberg::int32 sampleOffset, Steinberg::int16 channel,
                                       Steinberg::int16 pitch, float pressure,
                                       Steinberg::int32 noteId = -1, Steinberg::int32 bus = 0);
    // Copies `size` bytes into the pool; kResultFalse when the list or the pool is full.
    Steinberg::tresult addDataEvent(Steinberg::int32 sampleOffset, const std::uint8_t* bytes,
                                    Steinberg::uint32 size,
                                    Steinberg::uint32 type = Steinberg::Vst::DataEvent::kMidiSysEx,
                                    Steinberg::int32 bus = 0);

    Steinberg::int32 capacity() const { return static_cast<Steinberg::int32>(events_.size()); }
    Steinberg::int32 count() const { return count_; }
    // The event at `index` (0..count-1), unchecked.
    const Steinberg::Vst::Event& at(Steinberg::int32 index) const { return events_[index]; }
    // Forgets all events and the data pool.
    void clear();

private:
    std::vector<Steinberg::Vst::Event> events_;
    std::vector<std::uint8_t> pool_;
    Steinberg::int32 count_ = 0;
    std::size_t poolUsed_ = 0;
};

}  // namespace bf::host
