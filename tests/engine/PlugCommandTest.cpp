/*
 * Drives a RecordingPlug through notify, handleCommand, handleData and reportKitState, then checks
 * the log of what the core sent (kind, index, value, bytes). The tests cover how player status
 * kinds map to editor indices, and the order and content of the editor state dump from command
 * 209. They also cover groove records stored through data index 3, cleared through index 4 and
 * capped at capacity, the warning latches and the commands that clear them, and clearing the
 * mapping with 208. Each test builds its own plug and calls log.clear() before the call under
 * test, so only that call's output is compared.
 */
#include "RecordingPlug.h"

#include <gtest/gtest.h>
#include <vector>

namespace bf {
namespace {

using test::RecordingPlug;
using test::Sent;

// A record of exactly kGrooveSlotSize bytes, all set to fill, so stored copies can be told apart
// by their content.
std::vector<uint8_t> grooveRecord(uint8_t fill)
{
    return std::vector<uint8_t>(kGrooveSlotSize, fill);
}

// The log reduced to (kind, index) pairs, for checking order.
std::vector<std::pair<Sent::Kind, int32_t>> sequence(const RecordingPlug& plug)
{
    std::vector<std::pair<Sent::Kind, int32_t>> result;
    for (const Sent& s : plug.log)
        result.emplace_back(s.kind, s.index);
    return result;
}

// Kinds 0 to 2 go to fixed editor indices with the value passed through unchanged; kinds 3 and -1
// still produce one ToEditor entry, but with index -1.
TEST(PlugNotify, PlayerStatusKindsMapToEditorIndices)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 178}, {1, 195}, {2, 196}, {3, -1}, {-1, -1}};
    for (const auto& [kind, index] : cases) {
        RecordingPlug plug;
        plug.notify(kind, 0.375f);
        ASSERT_EQ(plug.log.size(), 1u) << kind;
        EXPECT_EQ(plug.log[0].kind, Sent::ToEditor);
        EXPECT_EQ(plug.log[0].index, index) << kind;
        EXPECT_EQ(plug.log[0].value, 0.375f);
    }
}

// setProgram(0) builds the note map. With no stored records and no latches, 209 sends only the
// 128-byte map at 197 (note 36 maps to itself here), then a single zero flags byte at 212.
TEST(PlugCommands, EditorStateWithNothingStoredIsNoteMapThenPlayerFlags)
{
    RecordingPlug plug;
    plug.setProgram(0);
    plug.log.clear();
    plug.handleCommand(209, 0.0f);

    ASSERT_EQ(plug.log.size(), 2u);
    EXPECT_EQ(plug.log[0].kind, Sent::Data);
    EXPECT_EQ(plug.log[0].index, 197);
    ASSERT_EQ(plug.log[0].bytes.size(), 128u);
    EXPECT_EQ(static_cast<int8_t>(plug.log[0].bytes[36]), 36);
    EXPECT_EQ(plug.log[1].kind, Sent::Data);
    EXPECT_EQ(plug.log[1].index, 212);
    EXPECT_EQ(plug.log[1].bytes, std::vector<uint8_t>{0});  // not playing, not in composer mode
}

// The setup stores two records (a longer payload is cut to kGrooveSlotSize; short or null ones are
// dropped), raises both kit latches and sets commands 179 to 184. The dump then sends the records
// in storage order at 211, the note map, the flags, the outdated latch (175) before the missing
// one (174), then only 179, 181, 183 and 182; 180 and 184 are not echoed.
TEST(PlugCommands, EditorStateSendsEverythingInOrder)
{
    RecordingPlug plug;
    const auto first = grooveRecord(0x11);
    const auto second = grooveRecord(0x22);
    plug.handleData(3, first.data(), kGrooveSlotSize);
    plug.handleData(3, second.data(), kGrooveSlotSize + 8);  // longer: first 192 bytes kept
    plug.handleData(3, second.data(), 10);                   // short: ignored
    plug.handleData(3, nullptr, kGrooveSlotSize);            // missing: ignored
    plug.reportKitState(0, 0);                               // latches kit-missing
    plug.reportKitState(5, 200);                             // latches kit-outdated
    plug.handleCommand(179, 0.25f);
    plug.handleCommand(180, 1.0f);
    plug.handleCommand(181, 3.7f);
    plug.handleCommand(182, 5.0f);
    plug.handleCommand(183, 7.0f);
    plug.handleCommand(184, 9.0f);
    plug.log.clear();

    plug.handleCommand(209, 0.0f);

    const std::vector<std::pair<Sent::Kind, int32_t>> expected = {
        {Sent::Data, 211},     {Sent::Data, 211},     {Sent::Data, 197},     {Sent::Data, 212},
        {Sent::ToEditor, 175}, {Sent::ToEditor, 174}, {Sent::ToEditor, 179}, {Sent::ToEditor, 181},
        {Sent::ToEditor, 183}, {Sent::ToEditor, 182}};
    EXPECT_EQ(sequence(plug), expected);
    ASSERT_EQ(plug.log.size(), expected.size());
    EXPECT_EQ(plug.log[0].bytes, first);
    EXPECT_EQ(plug.log[1].bytes, second);
    EXPECT_EQ(plug.log[6].value, 0.25f);
    EXPECT_EQ(plug.log[7].value, 3.0f);  // truncated
    EXPECT_EQ(plug.log[8].value, 7.0f);
    EXPECT_EQ(plug.log[9].value, 5.0f);
}

// Data index 4 clears the stored records even with a null, zero-length payload, so only the note
// map and the flags follow.
TEST(PlugCommands, ClearingTheCompositionForgetsTheStoredRecords)
{
    RecordingPlug plug;
    const auto record = grooveRecord(0x33);
    plug.handleData(3, record.data(), kGrooveSlotSize);
    plug.handleData(4, nullptr, 0);
    plug.handleCommand(209, 0.0f);
    EXPECT_EQ(sequence(plug),
              (std::vector<std::pair<Sent::Kind, int32_t>>{{Sent::Data, 197}, {Sent::Data, 212}}));
}

// Records beyond kCapacity are dropped; the extra 2 in the count are the note map and the flags
// entries.
TEST(PlugCommands, StoredRecordsStopAtCapacity)
{
    RecordingPlug plug;
    const auto record = grooveRecord(0x44);
    for (int32_t i = 0; i < GrooveSlotStore::kCapacity + 5; ++i)
        plug.handleData(3, record.data(), kGrooveSlotSize);
    plug.handleCommand(209, 0.0f);
    EXPECT_EQ(static_cast<int32_t>(plug.ofKind(Sent::Data).size()), GrooveSlotStore::kCapacity + 2);
}

// None of these index and payload pairs (null, short or negative length, unknown index) may send
// anything, including index 4's clear.
TEST(PlugCommands, GrooveDataToleratesAnyIndexAndPayload)
{
    RecordingPlug plug;
    const uint8_t shortPayload[3] = {1, 2, 3};
    for (int32_t index : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 1000}) {
        plug.handleData(index, nullptr, 0);
        plug.handleData(index, nullptr, 192);
        plug.handleData(index, shortPayload, 3);
        plug.handleData(index, shortPayload, -4);
    }
    EXPECT_TRUE(plug.log.empty());
}

// With nothing set, 210 sends nothing. After 182 is set and both latches are raised, it sends
// 182's value and then 175 and 174; 180 is not part of the refresh.
TEST(PlugCommands, RefreshSendsTheViewValueAndLatchedWarnings)
{
    RecordingPlug plug;
    plug.handleCommand(210, 0.0f);
    EXPECT_TRUE(plug.log.empty());

    plug.handleCommand(182, 4.0f);
    plug.handleCommand(180, 1.0f);
    plug.reportKitState(0, 0);
    plug.reportKitState(5, 0);
    plug.log.clear();
    plug.handleCommand(210, 0.0f);
    EXPECT_EQ(sequence(plug),
              (std::vector<std::pair<Sent::Kind, int32_t>>{
                  {Sent::ToEditor, 182}, {Sent::ToEditor, 175}, {Sent::ToEditor, 174}}));
    EXPECT_EQ(plug.log[0].value, 4.0f);
}

// 185 clears only the outdated latch and 186 only the missing one. 187 is a control case: it
// clears neither and appears among the unknown commands below.
TEST(PlugCommands, EachClearCommandClearsItsOwnLatch)
{
    struct Case
    {
        int32_t command;
        bool missingAfter;
        bool outdatedAfter;
    };
    const Case cases[] = {{185, true, false}, {186, false, true}, {187, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        RecordingPlug plug;
        plug.reportKitState(0, 0);
        plug.reportKitState(5, 0);
        plug.handleCommand(c.command, 0.0f);
        EXPECT_EQ(plug.kitMissingLatched(), c.missingAfter);
        EXPECT_EQ(plug.kitOutdatedLatched(), c.outdatedAfter);
    }
}

// 208 zeroes each of the kNumMappingValues ids from kParamMap1First and announces them in id
// order; kParamMidiOn and volume 13 keep their defaults, which shows the range stops at its ends.
TEST(PlugCommands, ClearMappingSetsAndAnnouncesEveryMappingId)
{
    RecordingPlug plug;
    plug.handleCommand(208, 0.0f);
    const auto params = plug.ofKind(Sent::Param);
    ASSERT_EQ(params.size(), static_cast<size_t>(kNumMappingValues));
    for (int32_t i = 0; i < kNumMappingValues; ++i) {
        EXPECT_EQ(params[i].index, kParamMap1First + i);
        EXPECT_EQ(params[i].value, 0.0f);
        EXPECT_EQ(plug.getParameter(kParamMap1First + i), 0.0f);
    }
    EXPECT_EQ(plug.getParameter(kParamMidiOn), 0.0f);  // neighbours untouched
    EXPECT_EQ(plug.getParameter(kParamVolume1 + 12), kParameterTable[12].defaultValue);
}

// Even with value 1.0 these indices do nothing: no log entry, the editor stays closed and every
// parameter keeps its table default.
TEST(PlugCommands, UnknownCommandsChangeNothing)
{
    RecordingPlug plug;
    for (int32_t index : {-1, 0, 167, 171, 187, 213, 215, 1000})
        plug.handleCommand(index, 1.0f);
    EXPECT_TRUE(plug.log.empty());
    EXPECT_FALSE(plug.editorOpen());
    for (int32_t id = 0; id < kNumParameters; ++id)
        EXPECT_EQ(plug.getParameter(id), kParameterTable[id].defaultValue) << id;
}

}  // namespace
}  // namespace bf
