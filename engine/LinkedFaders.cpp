/*
 * Ties the faders of each channel group together. The constructor gives every grouped channel the
 * other members of its group as partners. setLink then records, from the current volumes, each
 * member's offset to its partners and how far it may travel. move turns a drag of one fader into
 * the value it keeps plus the values its partners follow to. Partners come back only after setLink
 * has switched the link on; switching it off just clears the flags and leaves the old offsets in
 * place.
 */
#include "engine/LinkedFaders.h"

#include "engine/ParameterTable.h"

#include <algorithm>

namespace bf {
namespace {

struct Group
{
    int32_t count;
    int32_t channels[3];
};

// Channel 0 (the kick) never links.
constexpr Group kGroups[5] = {
    {2, {1, 2, 0}}, {2, {3, 4, 0}}, {3, {5, 6, 7}}, {2, {8, 9, 0}}, {3, {10, 11, 12}},
};

}  // namespace

LinkedFaders::LinkedFaders()
{
    for (const Group& group : kGroups) {
        for (int32_t i = 0; i < group.count; ++i) {
            // Partners keep group order minus the member itself, so in {5, 6, 7} channel 6 gets
            // {5, 7}; channel 0, in no group, keeps none.
            Record& record = records_[group.channels[i]];
            for (int32_t j = 0; j < group.count; ++j) {
                if (j != i)
                    record.partners[record.partnerCount++] = group.channels[j];
            }
        }
    }
}

void LinkedFaders::setLink(int32_t linkId, bool on, const float* volumes)
{
    if (linkId < kParamLink1 || linkId > kParamLinkLast || volumes == nullptr)
        return;
    // Link ids map in order onto kGroups, so the first link covers channels 1 and 2.
    const Group& group = kGroups[linkId - kParamLink1];
    if (!on) {
        for (int32_t i = 0; i < group.count; ++i)
            records_[group.channels[i]].linked = false;
        return;
    }

    float highest = volumes[group.channels[0]];
    float lowest = highest;
    for (int32_t i = 1; i < group.count; ++i) {
        highest = std::max(highest, volumes[group.channels[i]]);
        lowest = std::min(lowest, volumes[group.channels[i]]);
    }
    // A member may rise until the highest reaches 1 and fall until the lowest reaches 0.
    for (int32_t i = 0; i < group.count; ++i) {
        const int32_t channel = group.channels[i];
        Record& record = records_[channel];
        record.linked = true;
        // Example: channels 1 and 2 at 0.6 and 0.8 give channel 1 the bounds 0..0.8 and offset
        // +0.2, and channel 2 the bounds 0.2..1.0 and offset -0.2.
        record.upper = 1.0f - highest + volumes[channel];
        record.lower = volumes[channel] - lowest;
        for (int32_t p = 0; p < record.partnerCount; ++p)
            record.offsets[p] = volumes[record.partners[p]] - volumes[channel];
    }
}

bool LinkedFaders::isLinked(int32_t channel) const
{
    return channel >= 0 && channel < kNumMixerChannels && records_[channel].linked;
}

LinkedFaders::Move LinkedFaders::move(int32_t channel, float b) const
{
    Move result;
    result.value = b;
    if (!isLinked(channel))
        return result;
    const Record& record = records_[channel];
    // Landing exactly on a bound still moves the partners; only going past it clamps the value and
    // leaves them where they are.
    if (b > record.upper) {
        result.value = record.upper;
    } else if (b < record.lower) {
        result.value = record.lower;
    } else {
        result.partnerCount = record.partnerCount;
        for (int32_t p = 0; p < record.partnerCount; ++p)
            result.partners[p] = Partner{record.partners[p], record.offsets[p] + b};
    }
    return result;
}

}  // namespace bf
