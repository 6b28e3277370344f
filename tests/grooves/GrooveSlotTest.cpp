/*
 * Checks GrooveSlot's fixed 192-byte record. A default slot has known values, and each field is
 * written at its own offset in little-endian order. Pointer fields are zeroed when written and
 * ignored when read back. fromBytes refuses short or null input and leaves the target slot
 * untouched when it does.
 */
#include "grooves/GrooveSlot.h"
#include "grooves/MidiEventList.h"

#include <cstring>
#include <gtest/gtest.h>

namespace bf {
namespace {

// Copies four bytes at the offset with memcpy rather than casting, so offsets that are not
// 4-aligned in the array are read without an unaligned access.
int32_t at(const GrooveSlot::Record& r, size_t offset)
{
    int32_t v;
    std::memcpy(&v, r.data() + offset, 4);  // the test machine is little-endian, as the record
    return v;
}

TEST(GrooveSlot, ANewSlotHasTheInitialValues)
{
    // A default-constructed slot must give all-zero bytes except for the four words put below.
    const GrooveSlot::Record r = GrooveSlot{}.toBytes();
    ASSERT_EQ(r.size(), 192u);
    GrooveSlot::Record expected{};
    const auto put = [&](size_t offset, int32_t v) {
        std::memcpy(expected.data() + offset, &v, 4);
    };
    // Only these four offsets differ from zero in a new slot; offset 16 stays -1 in the next test
    // too, where no field set there writes it.
    put(16, -1);
    put(148, 1);
    put(184, 10000);
    put(188, 777);
    EXPECT_EQ(r, expected);
}

TEST(GrooveSlot, FieldsGoToTheirOffsetsLittleEndian)
{
    GrooveSlot s;
    s.superStyle = 3;
    s.style = 7;
    s.groove = 12;
    s.fill = 17;
    s.velocityOffset = -40;
    // The table below shows kFill lands at offset 24 as 4, and found lands at 28 as 1.
    s.kind = GrooveSlot::kFill;
    s.found = true;
    s.countQuery = false;
    s.countResult = 535;
    s.offset = 0x01020304;
    s.size = 812;
    s.bars = 2;
    const GrooveSlot::Record r = s.toBytes();
    // Byte 176 holding 0x04 and byte 179 holding 0x01 show offset 0x01020304 is stored low byte
    // first.
    EXPECT_EQ(r[176], 0x04);
    EXPECT_EQ(r[179], 0x01);
    // Offset 148 is 0 because countQuery was cleared, 184 holds bars, and 188 keeps its initial
    // 777 because no field set here writes it.
    const std::pair<size_t, int32_t> fields[] = {
        {0, 3},  {4, 7},   {8, 12},    {12, 17},   {16, -1}, {20, -40}, {24, 4},
        {28, 1}, {148, 0}, {152, 535}, {180, 812}, {184, 2}, {188, 777}};
    for (const auto& [offset, value] : fields)
        EXPECT_EQ(at(r, offset), value) << offset;
}

TEST(GrooveSlot, PointersNeverTravelInTheRecord)
{
    MidiEventList list;
    const uint8_t data[4] = {};
    GrooveSlot s;
    s.resolved = &list;
    s.source = &list;
    s.working = &list;
    s.name = "Groove 01";
    s.rawData = data;
    const GrooveSlot::Record r = s.toBytes();
    // Bytes 32 to 143 and 160 to 175 are where the pointer fields would sit; all must stay zero
    // however they are set.
    for (size_t i = 32; i < 144; ++i)
        EXPECT_EQ(r[i], 0) << i;
    for (size_t i = 160; i < 176; ++i)
        EXPECT_EQ(r[i], 0) << i;

    // A record carrying pointer-like bytes gives a slot with no pointers.
    GrooveSlot::Record hostile = r;
    // Non-zero patterns in both pointer ranges check that fromBytes never turns record bytes into
    // pointers.
    std::memset(hostile.data() + 32, 0xAB, 112);
    std::memset(hostile.data() + 160, 0xCD, 16);
    GrooveSlot back;
    ASSERT_TRUE(GrooveSlot::fromBytes(hostile.data(), hostile.size(), back));
    EXPECT_EQ(back.resolved, nullptr);
    EXPECT_EQ(back.source, nullptr);
    EXPECT_EQ(back.working, nullptr);
    EXPECT_EQ(back.name, nullptr);
    EXPECT_EQ(back.rawData, nullptr);
}

TEST(GrooveSlot, RecordRoundTripAndShortRecords)
{
    GrooveSlot s;
    s.superStyle = 2;
    s.groove = 9;
    s.kind = GrooveSlot::kGroove;
    s.velocityOffset = 25;
    s.bars = 4;
    s.countQuery = false;
    s.reserved144 = 5;
    const GrooveSlot::Record r = s.toBytes();
    GrooveSlot back;
    // The sentinel 99 shows that a refused read leaves the slot as it was.
    back.kind = 99;
    // 191 is one byte short of a full record, so it is refused like the null pointer below.
    EXPECT_FALSE(GrooveSlot::fromBytes(r.data(), 191, back));
    EXPECT_FALSE(GrooveSlot::fromBytes(nullptr, 192, back));
    EXPECT_EQ(back.kind, 99);
    ASSERT_TRUE(GrooveSlot::fromBytes(r.data(), r.size(), back));
    // Writing the read-back slot gives the same bytes, including reserved144, so no field is lost
    // in the round trip.
    EXPECT_EQ(back.toBytes(), r);
    EXPECT_EQ(back.groove, 9);
    EXPECT_FALSE(back.countQuery);
}

}  // namespace
}  // namespace bf
