/*
 * Implements the fixed-capacity event list: events_ is sized once in the constructor and count_
 * marks how many slots are live, while addDataEvent copies each payload into pool_ at poolUsed_
 * and points the event at that copy. The note and pressure builders fill one union member of a
 * zeroed Event and go through addEvent, so they share its capacity check. clear only resets the
 * two counters, so later data events overwrite the bytes that earlier events pointed at.
 */
#include "host/EventList.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

namespace bf::host {
namespace {

Vst::Event makeEvent(int32 bus, int32 sampleOffset, Vst::Event::EventTypes type)
{
    // Value-initialised so the fields the builders leave unset, such as flags and ppqPosition, are
    // zero.
    Vst::Event e{};
    e.busIndex = bus;
    e.sampleOffset = sampleOffset;
    e.type = static_cast<uint16>(type);
    return e;
}

}  // namespace

// A negative capacity gives an empty list in which every add returns kResultFalse.
EventList::EventList(int32 capacity, std::size_t dataBytes)
    : events_(static_cast<std::size_t>(std::max<int32>(capacity, 0))), pool_(dataBytes)
{}

tresult PLUGIN_API EventList::getEvent(int32 index, Vst::Event& e)
{
    if (index < 0 || index >= count_)
        return kInvalidArgument;
    e = events_[static_cast<std::size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API EventList::addEvent(Vst::Event& e)
{
    if (count_ >= capacity())
        return kResultFalse;
    events_[static_cast<std::size_t>(count_++)] = e;
    return kResultOk;
}

tresult EventList::addNoteOn(int32 sampleOffset, int16 channel, int16 pitch, float velocity,
                             int32 noteId, int32 bus)
{
    Vst::Event e = makeEvent(bus, sampleOffset, Vst::Event::kNoteOnEvent);
    e.noteOn.channel = channel;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = velocity;
    e.noteOn.noteId = noteId;
    return addEvent(e);
}

tresult EventList::addNoteOff(int32 sampleOffset, int16 channel, int16 pitch, float velocity,
                              int32 noteId, int32 bus)
{
    Vst::Event e = makeEvent(bus, sampleOffset, Vst::Event::kNoteOffEvent);
    e.noteOff.channel = channel;
    e.noteOff.pitch = pitch;
    e.noteOff.velocity = velocity;
    e.noteOff.noteId = noteId;
    return addEvent(e);
}

tresult EventList::addPolyPressure(int32 sampleOffset, int16 channel, int16 pitch, float pressure,
                                   int32 noteId, int32 bus)
{
    Vst::Event e = makeEvent(bus, sampleOffset, Vst::Event::kPolyPressureEvent);
    e.polyPressure.channel = channel;
    e.polyPressure.pitch = pitch;
    e.polyPressure.pressure = pressure;
    e.polyPressure.noteId = noteId;
    return addEvent(e);
}

tresult EventList::addDataEvent(int32 sampleOffset, const std::uint8_t* bytes, uint32 size,
                                uint32 type, int32 bus)
{
    if (bytes == nullptr && size > 0)
        return kInvalidArgument;
    // The pool check uses the remaining bytes: with 4096 bytes and 4000 used, a 100-byte payload
    // fails. Testing the event capacity here as well keeps the pool untouched when the list is
    // full, since addEvent would otherwise drop the event after the bytes were copied.
    if (count_ >= capacity() || size > pool_.size() - poolUsed_)
        return kResultFalse;
    std::uint8_t* copy = pool_.data() + poolUsed_;
    if (size > 0)
        std::memcpy(copy, bytes, size);
    poolUsed_ += size;
    Vst::Event e = makeEvent(bus, sampleOffset, Vst::Event::kDataEvent);
    e.data.size = size;
    e.data.type = type;
    e.data.bytes = copy;
    return addEvent(e);
}

void EventList::clear()
{
    count_ = 0;
    poolUsed_ = 0;
}

}  // namespace bf::host
