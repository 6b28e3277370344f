/*
 * Checks when the core loads its kit and what it reports. setSampleRate loads once per new usable
 * rate, setSampleRateWithoutKit leaves loading to resume, and a zero or tiny rate loads nothing.
 * Each load raises a one-shot flag that takeValuesUpdateDue reads and clears. Kit-state reports go
 * to the editor when it is open (command 214) and latch only when it is closed. resume warns about
 * low rates, and the first load replaces a mapping with at most 10 values set.
 */
#include "RecordingPlug.h"
#include "engine/ValueEncoding.h"

#include <gtest/gtest.h>
#include <vector>

namespace bf {
namespace {

using test::RecordingPlug;
using test::Sent;

// A repeat of the same rate and a resume at that rate do not reload. The update flag reads true
// once and then false until the next load.
TEST(PlugKit, SameRateTwiceLoadsOnceAndANewRateLoadsAgain)
{
    RecordingPlug plug;
    EXPECT_FALSE(plug.takeValuesUpdateDue());
    plug.setSampleRate(44100.0);
    plug.setSampleRate(44100.0);
    EXPECT_EQ(plug.kitLoadCount(), 1);
    EXPECT_EQ(plug.sampleRate(), 44100.0);
    plug.resume();  // same rate: no reload either
    EXPECT_EQ(plug.kitLoadCount(), 1);

    EXPECT_TRUE(plug.takeValuesUpdateDue());
    EXPECT_FALSE(plug.takeValuesUpdateDue());

    plug.setSampleRate(48000.0);
    EXPECT_EQ(plug.kitLoadCount(), 2);
    EXPECT_TRUE(plug.takeValuesUpdateDue());
}

// A processor that loads the kit on activation: setting the rate up loads nothing, resume()
// loads the kit for that rate once.
TEST(PlugKit, RateWithoutKitLoadsAtResume)
{
    RecordingPlug plug;
    plug.setSampleRateWithoutKit(48000.0);
    EXPECT_EQ(plug.kitLoadCount(), 0);
    EXPECT_EQ(plug.sampleRate(), 48000.0);
    EXPECT_FALSE(plug.takeValuesUpdateDue());
    plug.resume();
    plug.resume();
    EXPECT_EQ(plug.kitLoadCount(), 1);
    EXPECT_TRUE(plug.takeValuesUpdateDue());
    // Changing the rate without the kit does not reload; only an explicit loadKit at the stored
    // rate does.
    plug.setSampleRateWithoutKit(96000.0);
    EXPECT_EQ(plug.kitLoadCount(), 1);
    plug.loadKit(plug.sampleRate());
    EXPECT_EQ(plug.kitLoadCount(), 2);
}

// resume with no rate, a zero rate and loadKit(0.5) all load nothing and raise no update flag.
TEST(PlugKit, NoRateNoKit)
{
    RecordingPlug plug;
    plug.resume();
    plug.setSampleRate(0.0);
    plug.loadKit(0.5);
    EXPECT_EQ(plug.kitLoadCount(), 0);
    EXPECT_FALSE(plug.takeValuesUpdateDue());
    EXPECT_EQ(plug.kitPieceCount(), 0);
}

// With no kit available the load still applies the program (one Data entry, the note map), sends
// 0.0 on 174 and latches kit-missing.
TEST(PlugKit, LoadAppliesTheProgramAndReportsTheMissingKit)
{
    RecordingPlug plug;
    plug.setSampleRate(44100.0);
    EXPECT_EQ(plug.ofKind(Sent::Data).size(), 1u);  // note map from the program
    EXPECT_EQ(plug.editorValues(174), std::vector<float>{0.0f});
    EXPECT_TRUE(plug.editorValues(175).empty());
    EXPECT_TRUE(plug.kitMissingLatched());
    EXPECT_FALSE(plug.kitOutdatedLatched());
}

TEST(PlugKit, OpenEditorIsToldButNothingLatches)
{
    RecordingPlug plug;
    plug.handleCommand(214, 1.0f);
    EXPECT_TRUE(plug.editorOpen());
    plug.setSampleRate(44100.0);
    EXPECT_EQ(plug.editorValues(174).size(), 1u);
    EXPECT_FALSE(plug.kitMissingLatched());

    plug.handleCommand(214, 0.0f);
    plug.setSampleRate(48000.0);
    EXPECT_TRUE(plug.kitMissingLatched());
}

// Zero pieces means missing whatever the version. With pieces present, version 200 is outdated and
// 210 is not. Each raised state is sent once, 174 for missing and 175 for outdated.
TEST(PlugKit, KitStateReports)
{
    struct Case
    {
        int32_t pieces;
        int32_t version;
        bool missing;
        bool outdated;
    };
    const Case cases[] = {{0, 210, true, false},
                          {0, 100, true, false},  // missing wins over outdated
                          {17, 200, false, true},
                          {17, 210, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pieces << " pieces, version " << c.version);
        RecordingPlug plug;
        plug.reportKitState(c.pieces, c.version);
        EXPECT_EQ(plug.kitMissingLatched(), c.missing);
        EXPECT_EQ(plug.kitOutdatedLatched(), c.outdated);
        EXPECT_EQ(plug.editorValues(174).size(), c.missing ? 1u : 0u);
        EXPECT_EQ(plug.editorValues(175).size(), c.outdated ? 1u : 0u);
    }
}

// The threshold lies between 44098 and 44099 Hz: lower rates get 1.0 on 177, higher ones 0.0.
// resume at the same rate does not reload, so the load count stays 1.
TEST(PlugKit, ResumeWarnsAboutALowSampleRate)
{
    struct Case
    {
        double rate;
        float warning;
    };
    const Case cases[] = {
        {22050.0, 1.0f}, {44098.0, 1.0f}, {44099.0, 0.0f}, {44100.0, 0.0f}, {96000.0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        RecordingPlug plug;
        plug.setSampleRate(c.rate);
        plug.resume();
        EXPECT_EQ(plug.editorValues(177), std::vector<float>{c.warning});
        EXPECT_EQ(plug.kitLoadCount(), 1);
    }
}

// Up to 10 assigned mapping values count as nearly empty, and the first load replaces all 51 with
// the table defaults; 11 or more are kept. The assigned values are notes 60 + i.
TEST(PlugKit, FirstLoadReplacesANearlyEmptyMappingWithTheKitsNotes)
{
    struct Case
    {
        int32_t assigned;  // how many of the 51 mapping values are set before the first load
        bool replaced;
    };
    const Case cases[] = {{0, true}, {10, true}, {11, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assigned);
        RecordingPlug plug;
        std::vector<float> before(kNumMappingValues, 0.0f);
        for (int32_t i = 0; i < kNumMappingValues; ++i) {
            before[i] = i < c.assigned ? noteToValue(60 + i) : 0.0f;
            plug.setParameter(kParamMap1First + i, before[i]);
        }
        plug.setSampleRate(44100.0);
        for (int32_t i = 0; i < kNumMappingValues; ++i) {
            const int32_t id = kParamMap1First + i;
            const float expected = c.replaced ? kParameterTable[id].defaultValue : before[i];
            EXPECT_EQ(plug.getParameter(id), expected) << id;
            EXPECT_EQ(plug.currentValues()[id], expected) << id;
        }
    }
}

// Only the first load replaces the mapping: after 208 clears it, a load at a new rate leaves every
// mapping value at zero.
TEST(PlugKit, LaterLoadsKeepAnEmptyMapping)
{
    RecordingPlug plug;
    plug.setSampleRate(44100.0);
    plug.handleCommand(208, 0.0f);
    plug.setSampleRate(48000.0);
    for (int32_t id = kParamMap1First; id <= kParamMappingLast; ++id)
        EXPECT_EQ(plug.getParameter(id), 0.0f) << id;
}

}  // namespace
}  // namespace bf
