// Fixed-capacity event lists, parameter queues and output buffers used for process blocks.
#include "host/AudioOutputs.h"
#include "host/EventList.h"
#include "host/ParameterChanges.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using bf::host::EventList;
using bf::host::ParameterChanges;
using bf::host::ParamValueQueue;

namespace {

TEST(EventList, HoldsEventsUpToCapacityInOrder)
{
    // With capacity 2 the third add fails, and the first two remain in order.
    EventList list(2);
    EXPECT_EQ(list.addNoteOn(5, 9, 36, 0.5f), kResultOk);
    EXPECT_EQ(list.addPolyPressure(7, 9, 46, 1.0f), kResultOk);
    EXPECT_EQ(list.addNoteOn(8, 9, 38, 1.0f), kResultFalse);
    ASSERT_EQ(list.getEventCount(), 2);

    Vst::Event e{};
    ASSERT_EQ(list.getEvent(0, e), kResultOk);
    EXPECT_EQ(e.type, Vst::Event::kNoteOnEvent);
    EXPECT_EQ(e.sampleOffset, 5);
    EXPECT_EQ(e.noteOn.channel, 9);
    EXPECT_EQ(e.noteOn.pitch, 36);
    EXPECT_FLOAT_EQ(e.noteOn.velocity, 0.5f);
    // Events added without a note id get -1.
    EXPECT_EQ(e.noteOn.noteId, -1);
    ASSERT_EQ(list.getEvent(1, e), kResultOk);
    EXPECT_EQ(e.type, Vst::Event::kPolyPressureEvent);
    EXPECT_EQ(e.polyPressure.pitch, 46);

    // clear frees the capacity again, so a new add succeeds.
    list.clear();
    EXPECT_EQ(list.getEventCount(), 0);
    EXPECT_EQ(list.addNoteOff(0, 0, 36), kResultOk);
}

TEST(EventList, IndexOutsideTheListIsInvalidAndLeavesTheEvent)
{
    EventList list(4);
    list.addNoteOn(0, 0, 36, 1.0f);
    Vst::Event e{};
    e.sampleOffset = 1234;
    // The indexes cover below zero, exactly at the count, at the capacity and far past it; none of
    // them may touch e.
    for (const int32 index : {-1, 1, 4, 1000}) {
        EXPECT_EQ(list.getEvent(index, e), kInvalidArgument) << index;
        EXPECT_EQ(e.sampleOffset, 1234);
    }
    // A cleared list has nothing to read.
    list.clear();
    EXPECT_EQ(list.getEvent(0, e), kInvalidArgument);
}

TEST(EventList, DataEventsAreCopiedIntoTheFixedPool)
{
    // Room for 8 events and a 5-byte data pool: the first 3-byte event leaves 2 bytes.
    EventList list(8, 5);
    std::uint8_t midi[3] = {0xB9, 0x04, 0x7F};
    ASSERT_EQ(list.addDataEvent(3, midi, 3), kResultOk);
    midi[0] = 0;  // the list keeps its own copy
    const std::uint8_t more[3] = {1, 2, 3};
    EXPECT_EQ(list.addDataEvent(4, more, 3), kResultFalse);  // only 2 bytes left
    // Null data with a nonzero size is rejected rather than copied.
    EXPECT_EQ(list.addDataEvent(4, nullptr, 2), kInvalidArgument);
    ASSERT_EQ(list.count(), 1);
    const Vst::Event& e = list.at(0);
    EXPECT_EQ(e.type, Vst::Event::kDataEvent);
    ASSERT_EQ(e.data.size, 3u);
    EXPECT_EQ(e.data.bytes[0], 0xB9);
    EXPECT_EQ(e.data.bytes[2], 0x7F);
    // Clearing frees the pool too.
    list.clear();
    // The full 5 bytes are available again after clear.
    EXPECT_EQ(list.addDataEvent(0, more, 3), kResultOk);
}

TEST(ParamValueQueue, KeepsPointsOrderedAndBounded)
{
    // Trace with room for 3 points: offset 10 goes to index 0, offset 2 is inserted before it at
    // index 0, then offset 10 again replaces its point at index 1, offset 20 fills the queue,
    // offset 30 fails with index -1, and offset 20 again replaces its value in place.
    ParamValueQueue q(3);
    q.reset(42);
    int32 index = 99;
    EXPECT_EQ(q.addPoint(10, 0.1, index), kResultOk);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(q.addPoint(2, 0.2, index), kResultOk);  // earlier offset goes first
    EXPECT_EQ(index, 0);
    EXPECT_EQ(q.addPoint(10, 0.3, index), kResultOk);  // same offset replaces
    EXPECT_EQ(index, 1);
    EXPECT_EQ(q.addPoint(20, 0.4, index), kResultOk);
    EXPECT_EQ(q.addPoint(30, 0.5, index), kResultFalse);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(q.addPoint(20, 0.6, index), kResultOk);  // replacing needs no room

    EXPECT_EQ(q.getParameterId(), 42u);
    ASSERT_EQ(q.getPointCount(), 3);
    const std::pair<int32, double> expected[] = {{2, 0.2}, {10, 0.3}, {20, 0.6}};
    for (int32 i = 0; i < 3; ++i) {
        int32 offset = -1;
        Vst::ParamValue value = -1;
        ASSERT_EQ(q.getPoint(i, offset, value), kResultOk);
        EXPECT_EQ(offset, expected[i].first);
        EXPECT_DOUBLE_EQ(value, expected[i].second);
    }

    int32 offset = -7;
    Vst::ParamValue value = -7;
    // Index 3 equals the count and -1 is below zero, so both fail and leave the outputs untouched.
    EXPECT_EQ(q.getPoint(3, offset, value), kResultFalse);
    EXPECT_EQ(q.getPoint(-1, offset, value), kResultFalse);
    EXPECT_EQ(offset, -7);
    EXPECT_EQ(value, -7);
}

TEST(ParameterChanges, OneQueuePerIdUpToTheQueueLimit)
{
    // Up to 2 queues of 4 points each.
    ParameterChanges changes(2, 4);
    int32 index = -1;
    Vst::IParamValueQueue* a = changes.addParameterData(7, index);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(changes.addParameterData(7, index), a);  // same id, same queue
    EXPECT_EQ(index, 0);
    Vst::IParamValueQueue* b = changes.addParameterData(215, index);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(index, 1);
    // A third id exceeds the queue limit, so it gets no queue and index -1, and addChange for it
    // fails as well.
    EXPECT_EQ(changes.addParameterData(300, index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(changes.addChange(300, 0, 1.0), kResultFalse);
    EXPECT_EQ(changes.getParameterCount(), 2);

    EXPECT_EQ(changes.getParameterData(0), a);
    EXPECT_EQ(changes.getParameterData(1), b);
    EXPECT_EQ(changes.getParameterData(2), nullptr);
    EXPECT_EQ(changes.getParameterData(-1), nullptr);
}

TEST(ParameterChanges, AddChangeAndLastValue)
{
    // Room for 4 queues of 2 points each, so the third point for id 3 fails.
    ParameterChanges changes(4, 2);
    EXPECT_EQ(changes.addChange(3, 0, 0.25), kResultOk);
    EXPECT_EQ(changes.addChange(3, 63, 0.75), kResultOk);
    EXPECT_EQ(changes.addChange(3, 100, 1.0), kResultFalse);  // queue full
    Vst::ParamValue value = 0;
    // lastValue reports the value of the latest point, 0.75 at offset 63; an id with no queue
    // gives false.
    EXPECT_TRUE(changes.lastValue(3, value));
    EXPECT_DOUBLE_EQ(value, 0.75);
    EXPECT_FALSE(changes.lastValue(4, value));

    // A cleared set hands out fresh, empty queues.
    changes.clear();
    EXPECT_EQ(changes.getParameterCount(), 0);
    int32 index = -1;
    // The reused queue takes id 9 and starts with no points.
    Vst::IParamValueQueue* q = changes.addParameterData(9, index);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->getParameterId(), 9u);
    EXPECT_EQ(q->getPointCount(), 0);
}

TEST(AudioOutputs, OffersOnlyTheFirstBusesAndKeepsThemApart)
{
    // 8 buses of 64 samples; offer clamps to between 0 and 8, so -3 becomes 0 and 99 becomes 8.
    bf::host::AudioOutputs outputs(8, 64);
    EXPECT_EQ(outputs.offered(), 8);
    outputs.offer(2);
    EXPECT_EQ(outputs.offered(), 2);
    outputs.offer(-3);
    EXPECT_EQ(outputs.offered(), 0);
    outputs.offer(99);
    EXPECT_EQ(outputs.offered(), 8);

    // prepare returns the bus array that the plug-in receives, with 2 channels per bus.
    Vst::AudioBusBuffers* buses = outputs.prepare();
    ASSERT_NE(buses, nullptr);
    outputs.fill(0.0f);
    for (int32 b = 0; b < 8; ++b) {
        EXPECT_EQ(buses[b].numChannels, 2);
        EXPECT_EQ(buses[b].channelBuffers32[0], outputs.channel(b, 0));
        // Bus b gets b + 1 in the last sample of its second channel only.
        buses[b].channelBuffers32[1][63] = static_cast<float>(b + 1);
    }
    // Each channel has its own memory: the last sample of one is not the first of the next.
    for (int32 b = 0; b < 8; ++b) {
        EXPECT_EQ(outputs.channel(b, 0)[0], 0.0f);
        // peak over 64 samples finds b + 1, while peak over the first 63 misses it and gives 0.
        EXPECT_EQ(outputs.peak(b, 64), static_cast<float>(b + 1));
        EXPECT_EQ(outputs.peak(b, 63), 0.0f);
    }
}

}  // namespace
