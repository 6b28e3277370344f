#pragma once
// Fixed-capacity IParamValueQueue and IParameterChanges for one process block. All storage is
// allocated by the constructor; adding, reading and clearing never allocate.
// Thread: filled by the host thread that prepares a block, read or filled by the plug-in inside
// process (RT); one thread at a time.
#include "host/ComObject.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <memory>
#include <vector>

namespace bf::host {

class ParamValueQueue final : public OwnedComObject<Steinberg::Vst::IParamValueQueue>
{
public:
    explicit ParamValueQueue(Steinberg::int32 capacity = 16);

    // IParamValueQueue. getPoint: kResultFalse for an index outside 0..count-1 (outputs
    // untouched). addPoint keeps the points ordered by sample offset: a point at an offset
    // already present replaces that point's value; kResultFalse (index -1) when full.
    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id_; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return count_; }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset,
                                           Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override;

    // Empties the queue and gives it a new parameter id.
    void reset(Steinberg::Vst::ParamID id);
    Steinberg::int32 capacity() const { return static_cast<Steinberg::int32>(points_.size()); }

private:
    struct Point
    {
        Steinberg::int32 offset = 0;
        Steinberg::Vst::ParamValue value = 0.0;
    };
    std::vector<Point> points_;
    Steinberg::int32 count_ = 0;
    Steinberg::Vst::ParamID id_ = 0;
};

class ParameterChanges final : public OwnedComObject<Steinberg::Vst::IParameterChanges>
{
public:
    ParameterChanges(Steinberg::int32 maxQueues = 64, Steinberg::int32 pointsPerQueue = 16);

    // IParameterChanges. getParameterData: nullptr for an index outside 0..count-1.
    // addParameterData returns the existing queue for an id already present, else the next
    // free queue; nullptr (index -1) when all queues are in use.
    Steinberg::int32 PLUGIN_API getParameterCount() override { return count_; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override;

    // Adds one point (value normalised 0..1) to the queue of `id`; kResultFalse when no queue
    // or point is free.
    Steinberg::tresult addChange(Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset,
                                 Steinberg::Vst::ParamValue value);
    // The queue of `id` or nullptr.
    ParamValueQueue* find(Steinberg::Vst::ParamID id);
    // The last point's value of `id`'s queue; false when there is none.
    bool lastValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue& value);
    Steinberg::int32 count() const { return count_; }
    Steinberg::int32 maxQueues() const { return static_cast<Steinberg::int32>(queues_.size()); }
    void clear();

private:
    std::vector<std::unique_ptr<ParamValueQueue>> queues_;
    Steinberg::int32 count_ = 0;
};

}  // namespace bf::host
