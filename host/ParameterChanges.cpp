/*
 * Implements preallocated parameter-change queues for one block. The constructor creates every
 * queue up front, and count_ marks how many are in use. addParameterData reuses the queue that
 * already holds an id, or resets the next free one, and addChange adds a point through it. Each
 * queue keeps its points sorted by sample offset, with at most one point per offset. clear only
 * resets the count; a queue's points are reset when it is handed out again.
 */
#include "host/ParameterChanges.h"

#include <algorithm>

using namespace Steinberg;

namespace bf::host {

ParamValueQueue::ParamValueQueue(int32 capacity)
    : points_(static_cast<std::size_t>(std::max<int32>(capacity, 0)))
{}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset,
                                             Vst::ParamValue& value)
{
    // Unlike EventList::getEvent, an out-of-range index gives kResultFalse here.
    if (index < 0 || index >= count_)
        return kResultFalse;
    const Point& p = points_[static_cast<std::size_t>(index)];
    sampleOffset = p.offset;
    value = p.value;
    return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, Vst::ParamValue value,
                                             int32& index)
{
    // Scans back from the end for the insert position, so appending in offset order costs one
    // comparison. A point at an existing offset replaces that value, even when the queue is full.
    // With offsets 0, 64 and 128, a new point at 64 overwrites index 1, while a point at 100 goes
    // in at index 2 and 128 moves to 3.
    int32 pos = count_;
    while (pos > 0 && points_[static_cast<std::size_t>(pos - 1)].offset > sampleOffset)
        --pos;
    if (pos > 0 && points_[static_cast<std::size_t>(pos - 1)].offset == sampleOffset) {
        points_[static_cast<std::size_t>(pos - 1)].value = value;
        index = pos - 1;
        return kResultOk;
    }
    if (count_ >= capacity()) {
        index = -1;
        return kResultFalse;
    }
    for (int32 i = count_; i > pos; --i)
        points_[static_cast<std::size_t>(i)] = points_[static_cast<std::size_t>(i - 1)];
    points_[static_cast<std::size_t>(pos)] = {sampleOffset, value};
    ++count_;
    index = pos;
    return kResultOk;
}

void ParamValueQueue::reset(Vst::ParamID id)
{
    id_ = id;
    count_ = 0;
}

ParameterChanges::ParameterChanges(int32 maxQueues, int32 pointsPerQueue)
{
    // A negative maxQueues reserves nothing and the loop makes no queues, so every
    // addParameterData fails.
    queues_.reserve(static_cast<std::size_t>(std::max<int32>(maxQueues, 0)));
    for (int32 i = 0; i < maxQueues; ++i)
        queues_.push_back(std::make_unique<ParamValueQueue>(pointsPerQueue));
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= count_)
        return nullptr;
    return queues_[static_cast<std::size_t>(index)].get();
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const Vst::ParamID& id,
                                                                     int32& index)
{
    for (int32 i = 0; i < count_; ++i) {
        if (queues_[static_cast<std::size_t>(i)]->getParameterId() == id) {
            index = i;
            return queues_[static_cast<std::size_t>(i)].get();
        }
    }
    // When every queue is in use, index is -1 and nullptr is returned; addChange turns that into
    // kResultFalse.
    if (count_ >= maxQueues()) {
        index = -1;
        return nullptr;
    }
    ParamValueQueue* q = queues_[static_cast<std::size_t>(count_)].get();
    q->reset(id);
    index = count_++;
    return q;
}

tresult ParameterChanges::addChange(Vst::ParamID id, int32 sampleOffset, Vst::ParamValue value)
{
    int32 index = -1;
    Vst::IParamValueQueue* q = addParameterData(id, index);
    if (q == nullptr)
        return kResultFalse;
    int32 pointIndex = -1;
    return q->addPoint(sampleOffset, value, pointIndex);
}

ParamValueQueue* ParameterChanges::find(Vst::ParamID id)
{
    for (int32 i = 0; i < count_; ++i) {
        if (queues_[static_cast<std::size_t>(i)]->getParameterId() == id)
            return queues_[static_cast<std::size_t>(i)].get();
    }
    return nullptr;
}

bool ParameterChanges::lastValue(Vst::ParamID id, Vst::ParamValue& value)
{
    ParamValueQueue* q = find(id);
    if (q == nullptr || q->getPointCount() == 0)
        return false;
    // The last point has the highest offset, because addPoint keeps the points sorted.
    int32 offset = 0;
    return q->getPoint(q->getPointCount() - 1, offset, value) == kResultOk;
}

void ParameterChanges::clear()
{
    count_ = 0;
}

}  // namespace bf::host
