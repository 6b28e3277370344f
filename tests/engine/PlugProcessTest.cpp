/*
 * Tests CPlug's block processing: which output buffers get cleared, how null or missing buffers
 * and empty or negative block lengths are handled, how the output channel count is clamped, and
 * how the tempo is taken from the host's time info or falls back to 120. Each test fills every
 * buffer with the marker 1.0 first, so a sample that reads 0.0 was cleared and one that reads 1.0
 * was never written.
 */
#include "engine/Plug.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace bf {
namespace {

// Frames per test block; each buffer holds exactly this many samples.
constexpr int32_t kFrames = 8;

// Sixteen output buffers pre-filled with a marker value.
struct Outputs
{
    // Fills each of the sixteen buffers with the marker 1.0 and points the matching entry of
    // pointers at its data, so pointers.data() can be passed as the host's output array.
    Outputs()
    {
        for (int32_t c = 0; c < CPlug::kMaxOutputChannels; ++c) {
            buffers[c].assign(kFrames, 1.0f);
            pointers[c] = buffers[c].data();
        }
    }
    // True only if the block was cleared: every sample is zero.
    bool silent(int32_t c) const
    {
        for (float s : buffers[c]) {
            if (s != 0.0f)
                return false;
        }
        return true;
    }
    // True only if no sample was written: every sample still holds the marker.
    bool untouched(int32_t c) const
    {
        for (float s : buffers[c]) {
            if (s != 1.0f)
                return false;
        }
        return true;
    }
    std::array<std::vector<float>, CPlug::kMaxOutputChannels> buffers;
    // A test may set an entry to null to stand for an output the host left out; that channel's
    // buffer then keeps its marker.
    std::array<float*, CPlug::kMaxOutputChannels> pointers{};
};

TEST(PlugProcess, ClearsOnlyTheChannelsInUseAndSkipsNullBuffers)
{
    CPlug plug;
    Outputs out;
    out.pointers[1] = nullptr;
    // With four channels in use, channels 4 to 15 must keep their markers even though their
    // pointers are valid.
    plug.setOutputChannelCount(4);
    plug.processReplacing(nullptr, out.pointers.data(), kFrames);

    EXPECT_TRUE(out.silent(0));
    EXPECT_TRUE(out.untouched(1));  // null pointer: skipped, its buffer never reached
    EXPECT_TRUE(out.silent(2));
    EXPECT_TRUE(out.silent(3));
    for (int32_t c = 4; c < CPlug::kMaxOutputChannels; ++c)
        EXPECT_TRUE(out.untouched(c)) << c;
}

TEST(PlugProcess, AllSixteenChannelsByDefaultAndProcessForwards)
{
    CPlug plug;
    Outputs out;
    plug.process(nullptr, out.pointers.data(), kFrames);
    for (int32_t c = 0; c < CPlug::kMaxOutputChannels; ++c)
        EXPECT_TRUE(out.silent(c)) << c;
}

TEST(PlugProcess, ToleratesMissingOutputsAndEmptyBlocks)
{
    CPlug plug;
    plug.processReplacing(nullptr, nullptr, kFrames);
    Outputs out;
    // Zero and negative frame counts must write nothing, so buffer 0 still holds its marker.
    plug.processReplacing(nullptr, out.pointers.data(), 0);
    plug.processReplacing(nullptr, out.pointers.data(), -5);
    EXPECT_TRUE(out.untouched(0));
    // A fresh core reads tempo 0 (see the tempo test), so these calls have set the 120 fallback
    // even though none of them wrote a sample.
    EXPECT_EQ(plug.currentTempo(), 120.0f);
}

TEST(PlugProcess, OutputChannelCountIsClamped)
{
    struct Case
    {
        int32_t requested;
        int32_t used;
    };
    // Requests are clamped to the range 1 to 16: -5 and 0 become 1, and 17 and 1000 become 16.
    const Case cases[] = {{-5, 1}, {0, 1}, {1, 1}, {8, 8}, {16, 16}, {17, 16}, {1000, 16}};
    CPlug plug;
    EXPECT_EQ(plug.outputChannelCount(), 16);
    for (const Case& c : cases) {
        plug.setOutputChannelCount(c.requested);
        EXPECT_EQ(plug.outputChannelCount(), c.used) << c.requested;
    }
}

TEST(PlugProcess, TempoIsTheHostsOnlyWhenValidAndPlausible)
{
    struct Case
    {
        const char* what;
        bool filled;
        int32_t flags;
        double tempo;
        float expected;
    };
    // The host tempo is taken only when the record is filled, kTimeTempoValid is set and the tempo
    // lies between 30 and 360 inclusive; in every other case the block uses 120, so 29.99 is
    // already rejected.
    const Case cases[] = {
        {"valid host tempo", true, kTimeTempoValid, 140.0, 140.0f},
        {"lowest accepted", true, kTimeTempoValid | kTimeTransportPlaying, 30.0, 30.0f},
        {"highest accepted", true, kTimeTempoValid, 360.0, 360.0f},
        {"too slow", true, kTimeTempoValid, 25.0, 120.0f},
        {"just too slow", true, kTimeTempoValid, 29.99, 120.0f},
        {"too fast", true, kTimeTempoValid, 400.0, 120.0f},
        {"tempo flag missing", true, kTimeTransportPlaying | kTimePpqPosValid, 140.0, 120.0f},
        {"record not filled", false, kTimeTempoValid, 140.0, 120.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlug plug;
        Outputs out;
        EXPECT_EQ(plug.currentTempo(), 0.0f);  // nothing told before the first block
        plug.timeInfo().flags = c.flags;
        plug.timeInfo().tempo = c.tempo;
        plug.setTimeInfoFilled(c.filled);
        plug.processReplacing(nullptr, out.pointers.data(), kFrames);
        EXPECT_EQ(plug.currentTempo(), c.expected);
    }
}

TEST(PlugProcess, TempoFollowsTheHostFromBlockToBlock)
{
    CPlug plug;
    Outputs out;
    plug.setTimeInfoFilled(true);
    plug.timeInfo().flags = kTimeTempoValid;
    plug.timeInfo().tempo = 90.0;
    plug.processReplacing(nullptr, out.pointers.data(), kFrames);
    EXPECT_EQ(plug.currentTempo(), 90.0f);
    // Once the record is no longer filled, the next block falls back to 120 instead of keeping the
    // host's earlier 90.
    plug.setTimeInfoFilled(false);
    plug.processReplacing(nullptr, out.pointers.data(), kFrames);
    EXPECT_EQ(plug.currentTempo(), 120.0f);
}

}  // namespace
}  // namespace bf
