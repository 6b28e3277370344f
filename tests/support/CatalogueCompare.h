// Compares two groove catalogues item by item: the tree (names, paths, offsets, sizes, indices)
// and every item's notes with their header. For the packed catalogue against the parsed one.
#pragma once

#include "grooves/GrooveCatalogue.h"

#include <gtest/gtest.h>

namespace bf::test {

// EXPECT is used, so every differing field of an item is reported. Fills are compared by the
// caller.
inline void expectSameItem(const GrooveItem& a, const GrooveItem& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.path, b.path);
    EXPECT_EQ(a.offset, b.offset);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.index, b.index);
}

inline void expectSameNotes(const MidiEventList& a, const MidiEventList& b)
{
    // The counts are asserted first because the loop below indexes both lists up to a.count(). On
    // a mismatch the ASSERT returns before any out-of-range read.
    ASSERT_EQ(a.count(), b.count());
    EXPECT_EQ(a.timeSignature(), b.timeSignature());
    EXPECT_EQ(a.barLength(), b.barLength());
    EXPECT_EQ(a.barsPerWholeNote(), b.barsPerWholeNote());
    EXPECT_EQ(a.barCount(), b.barCount());
    EXPECT_EQ(a.note36Count(), b.note36Count());
    for (int32_t i = 0; i < a.count(); ++i) {
        const MidiEvent& x = a.storedEvent(i);
        const MidiEvent& y = b.storedEvent(i);
        // The ASSERT stops at the first differing event and reports its index, rather than
        // flooding the output with every later shifted event.
        ASSERT_TRUE(x.note == y.note && x.velocity == y.velocity && x.position == y.position &&
                    x.tick == y.tick && x.on == y.on)
            << "event " << i;
    }
}

inline void expectSameCatalogue(const GrooveCatalogue& a, const GrooveCatalogue& b)
{
    EXPECT_EQ(a.fromFile(), b.fromFile());
    EXPECT_EQ(a.path(), b.path());
    ASSERT_EQ(a.itemCount(), b.itemCount());
    // Sizes are asserted at each level so the nested index loops stay within both trees. A failed
    // ASSERT leaves this whole function, skipping the notes loop.
    ASSERT_EQ(a.superStyles().size(), b.superStyles().size());
    for (size_t s = 0; s < a.superStyles().size(); ++s) {
        const GrooveSuperStyle& sa = a.superStyles()[s];
        const GrooveSuperStyle& sb = b.superStyles()[s];
        EXPECT_EQ(sa.name, sb.name);
        ASSERT_EQ(sa.styles.size(), sb.styles.size());
        for (size_t t = 0; t < sa.styles.size(); ++t) {
            EXPECT_EQ(sa.styles[t].name, sb.styles[t].name);
            ASSERT_EQ(sa.styles[t].grooves.size(), sb.styles[t].grooves.size());
            for (size_t g = 0; g < sa.styles[t].grooves.size(); ++g) {
                const GrooveItem& ga = sa.styles[t].grooves[g];
                const GrooveItem& gb = sb.styles[t].grooves[g];
                expectSameItem(ga, gb);
                ASSERT_EQ(ga.fills.size(), gb.fills.size());
                for (size_t f = 0; f < ga.fills.size(); ++f)
                    expectSameItem(ga.fills[f], gb.fills[f]);
            }
        }
    }
    for (uint32_t i = 0; i < a.itemCount(); ++i) {
        // Failures inside expectSameNotes carry the item number. Its ASSERTs leave only that
        // helper, so later items are still compared.
        SCOPED_TRACE(i);
        expectSameNotes(a.notes(i), b.notes(i));
    }
}

}  // namespace bf::test
