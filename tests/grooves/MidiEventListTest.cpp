/*
 * Exercises MidiEventList. The bar count follows the last off event, and stored note-36 events are
 * counted. The time signature sets the bar length, and the note map changes only what event()
 * returns. The velocity offset is clamped. Copies stop at an end position, and fixed external
 * storage never grows. Moves keep the buffer, and view lists copy their shared events before any
 * change. Several tests combine setTimeSignature, setNoteMap and add to show which state survives
 * copy, view and clear.
 */
#include "grooves/MidiEventList.h"

#include <gtest/gtest.h>
#include <vector>

namespace bf {
namespace {

MidiEvent ev(int16_t note, int16_t velocity, float position, bool on = true)
{
    return MidiEvent{note, velocity, position, static_cast<uint32_t>(position * 1920), on};
}

TEST(MidiEventList, OffEventsSetTheBarCountAndKicksAreCounted)
{
    MidiEventList list;
    EXPECT_EQ(list.barCount(), 0);
    list.add(ev(36, 100, 0.0f));
    EXPECT_EQ(list.barCount(), 0);  // on events leave it
    // An off event at 1.5 whole notes in the default one-whole-note bar gives a count of 2, so a
    // partial bar counts as a whole one.
    list.add(ev(36, 0, 1.5f, false));
    EXPECT_EQ(list.barCount(), 2);
    list.add(ev(38, 0, 0.25f, false));  // the last off event decides, not the largest
    EXPECT_EQ(list.barCount(), 1);
    // Both events with note 36, the on at 0.0 and the off at 1.5, are counted; the off event of
    // note 38 is not.
    EXPECT_EQ(list.note36Count(), 2);

    list.setTimeSignature({6, 3, 24, 8});
    list.add(ev(42, 0, 1.5f, false));  // 1.5 whole notes = 2 bars of 6/8
    EXPECT_EQ(list.barCount(), 3);
}

TEST(MidiEventList, TimeSignatureSetsBarLengthUnlessItDescribesNoBar)
{
    MidiEventList list;
    EXPECT_FLOAT_EQ(list.barLength(), 1.0f);
    list.setTimeSignature({6, 3, 24, 8});
    // Numerator 6 with exponent 3 means six eighths, 6 / 2^3 = 0.75 of a whole note.
    EXPECT_FLOAT_EQ(list.barLength(), 0.75f);
    // A numerator of 0 describes no bar and an exponent of 200 gives no usable bar, so neither
    // call changes the 0.75; the second is still stored, as the check below shows.
    list.setTimeSignature({0, 2, 24, 8});
    list.setTimeSignature({4, 200, 24, 8});
    EXPECT_FLOAT_EQ(list.barLength(), 0.75f);
    EXPECT_EQ(list.timeSignature().denominatorExponent, 200);
}

TEST(MidiEventList, NoteMapAppliesToEventReadsOnly)
{
    int8_t map[128];
    for (int i = 0; i < 128; ++i)
        map[i] = -1;
    // A negative entry leaves the note as it is, while 0 is a real target, as note 38 shows.
    map[36] = 35;
    map[38] = 0;
    MidiEventList list;
    list.add(ev(36, 100, 0.0f));
    list.add(ev(38, 100, 0.0f));
    list.add(ev(42, 100, 0.0f));
    list.add(ev(200, 100, 0.0f));  // outside the map: unchanged
    list.setNoteMap(map);
    EXPECT_EQ(list.event(0).note, 35);
    EXPECT_EQ(list.event(1).note, 0);
    EXPECT_EQ(list.event(2).note, 42);
    EXPECT_EQ(list.event(3).note, 200);
    // storedEvent gives the event as added, bypassing the map.
    EXPECT_EQ(list.storedEvent(0).note, 36);
    EXPECT_EQ(list.note36Count(), 1);
}

struct OffsetCase
{
    int velocity;
    int offset;
    int expected;
};

class MidiEventListVelocity : public testing::TestWithParam<OffsetCase>
{};

TEST_P(MidiEventListVelocity, OffsetIsLimitedTo1To127AndZeroStaysZero)
{
    const OffsetCase c = GetParam();
    MidiEventList list;
    // A zero velocity is added as an off event, which the offset must leave at zero.
    list.add(ev(38, c.velocity, 0.0f, c.velocity != 0));
    list.applyVelocityOffset(c.offset);
    EXPECT_EQ(list.storedEvent(0).velocity, c.expected);
}

// Sums above 127 clamp to 127 and those below 1 to 1. The INT32_MIN and INT32_MAX cases check that
// adding the offset does not overflow.
INSTANTIATE_TEST_SUITE_P(Cases, MidiEventListVelocity,
                         testing::Values(OffsetCase{100, 40, 127}, OffsetCase{100, -120, 1},
                                         OffsetCase{0, 40, 0}, OffsetCase{0, -40, 0},
                                         OffsetCase{64, 10, 74}, OffsetCase{64, -63, 1},
                                         OffsetCase{1, INT32_MIN, 1},
                                         OffsetCase{1, INT32_MAX, 127}));

TEST(MidiEventList, CopyStopsAtTheFirstEventAtOrBeyondTheEnd)
{
    // An all-zero map is enough here, since the check is only that copyFrom carries the map
    // pointer across.
    int8_t map[128] = {};
    MidiEventList source;
    source.setName("src");
    source.setTimeSignature({6, 3, 24, 8});
    source.setNoteMap(map);
    for (float p : {0.0f, 0.5f, 0.75f, 0.1f, 1.0f})
        source.add(ev(36, 90, p));
    MidiEventList copy;
    copy.copyFrom(source, 0.75f);
    ASSERT_EQ(copy.count(), 2);  // 0.75 stops the copy, even though 0.1 comes later
    // Both copied events are note 36 on events, so the count follows the copied events, not the
    // source's five.
    EXPECT_EQ(copy.note36Count(), 2);
    EXPECT_EQ(copy.name(), "src");
    EXPECT_FLOAT_EQ(copy.barLength(), 0.75f);
    EXPECT_EQ(copy.noteMap(), map);

    // The copy constructor takes every event without an end position.
    const MidiEventList whole(source);
    EXPECT_EQ(whole.count(), 5);
    EXPECT_EQ(whole.note36Count(), 5);
}

TEST(MidiEventList, FixedStorageNeverGrowsAndDropsWhatDoesNotFit)
{
    std::vector<MidiEvent> buffer(3);
    MidiEventList list;
    // The list now writes into buffer's three slots, so add reports false for a fourth event
    // instead of allocating.
    list.useStorage(buffer.data(), 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.add(ev(42, 80, 0.1f * i)), i < 3);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(&list.storedEvent(0), buffer.data());
    // reserve also refuses more than the fixed capacity.
    EXPECT_FALSE(list.reserve(4));

    MidiEventList bigger;
    for (int i = 0; i < 5; ++i)
        bigger.add(ev(38, 80, 0.1f * i));
    // copyFrom reports false for five events, yet the first three replace the old ones, as note 38
    // in slot 2 shows.
    EXPECT_FALSE(list.copyFrom(bigger));
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.storedEvent(2).note, 38);

    // Assignment copies contents and keeps the fixed buffer.
    MidiEventList small;
    small.add(ev(49, 80, 0.0f));
    // Assignment copies the single event into the same fixed buffer rather than taking the
    // source's storage.
    list = small;
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(&list.storedEvent(0), buffer.data());
}

TEST(MidiEventList, MovingKeepsTheEventsAndEmptiesTheSource)
{
    MidiEventList a;
    for (int i = 0; i < 40; ++i)
        a.add(ev(42, 80, 0.01f * i));
    const MidiEvent* data = &a.storedEvent(0);
    MidiEventList b(std::move(a));
    EXPECT_EQ(b.count(), 40);
    // The moved-to list holds the same event pointer, so the events were not copied.
    EXPECT_EQ(&b.storedEvent(0), data);
    MidiEventList c;
    c = std::move(b);
    EXPECT_EQ(c.count(), 40);
    EXPECT_EQ(&c.storedEvent(0), data);
}

// A view shows another list's events; changing it never writes into them.
TEST(MidiEventList, ViewsShareEventsAndCopyBeforeChanging)
{
    MidiEventList shared;
    shared.setTimeSignature({6, 3, 24, 8});
    for (int i = 0; i < 3; ++i)
        shared.add(ev(36, 100, 0.25f * i));
    // An off event at 0.8 in a 0.75 bar makes the bar count 2, which the view must report.
    shared.add(ev(36, 0, 0.8f, false));

    int8_t map[128];
    for (int i = 0; i < 128; ++i)
        map[i] = -1;
    map[36] = 35;
    MidiEventList view;
    view.viewOf(shared);
    view.setNoteMap(map);
    EXPECT_TRUE(view.isView());
    EXPECT_EQ(&view.storedEvent(0), &shared.storedEvent(0));
    EXPECT_EQ(view.count(), 4);
    EXPECT_EQ(view.barCount(), 2);
    // All four events are note 36, the off event included.
    EXPECT_EQ(view.note36Count(), 4);
    EXPECT_FLOAT_EQ(view.barLength(), 0.75f);
    EXPECT_EQ(view.event(0).note, 35);
    EXPECT_EQ(shared.event(0).note, 36);  // the map belongs to the view

    MidiEventList offset;
    offset.viewOf(shared);
    // The offset turns the view into an owning copy first: 100 - 50 = 50 in the copy, while the
    // shared list keeps 100.
    offset.applyVelocityOffset(-50);
    EXPECT_FALSE(offset.isView());
    EXPECT_EQ(offset.storedEvent(0).velocity, 50);
    EXPECT_EQ(shared.storedEvent(0).velocity, 100);

    MidiEventList added;
    added.viewOf(shared);
    // Adding to a view also copies first, so only the view grows to five events.
    added.add(ev(38, 90, 0.9f));
    EXPECT_EQ(added.count(), 5);
    EXPECT_EQ(shared.count(), 4);

    MidiEventList replaced;
    replaced.viewOf(shared);
    MidiEventList other;
    other.add(ev(42, 70, 0.0f));
    // copyFrom on a view replaces the view's contents and leaves the shared events unchanged.
    replaced.copyFrom(other);
    EXPECT_EQ(replaced.storedEvent(0).note, 42);
    EXPECT_EQ(shared.storedEvent(0).note, 36);

    // Clearing a view drops only the view's reference to the events.
    view.clear();
    EXPECT_EQ(view.count(), 0);
    EXPECT_EQ(shared.count(), 4);
}

TEST(MidiEventList, ClearKeepsSignatureAndMap)
{
    int8_t map[128] = {};
    MidiEventList list;
    list.setTimeSignature({6, 3, 24, 8});
    list.setNoteMap(map);
    // The off event at 0.5 sets a bar count of 1, which clear must reset along with the note-36
    // count.
    list.add(ev(36, 0, 0.5f, false));
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.barCount(), 0);
    EXPECT_EQ(list.note36Count(), 0);
    EXPECT_FLOAT_EQ(list.barLength(), 0.75f);
    EXPECT_EQ(list.noteMap(), map);
}

}  // namespace
}  // namespace bf
