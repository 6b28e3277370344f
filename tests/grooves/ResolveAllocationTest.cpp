// Resolving runs on the audio thread when the groove player selects: it must not allocate.
#include "grooves/GrooveLibrary.h"
#include "grooves/MidiFile.h"
#include "tests/support/AllocationHook.h"

#include <gtest/gtest.h>
#include <string>

namespace bf {
namespace {

// Builds a four-bar source groove in memory, loads it into a library, then checks that resolving
// for several bar counts allocates nothing.
TEST(GrooveResolve, CuttingAndVelocityOffsetsDoNotAllocate)
{
    MidiFile file;
    file.setDivision(480);
    file.setTimeSignaturePresent(true);
    // Steps of 120 ticks over 4 × 1920 = 7680 ticks give 64 note-on/note-off pairs for note 42,
    // each off 30 ticks after its on; the third field is the tick divided by 1920.
    for (uint32_t tick = 0; tick < 4 * 1920; tick += 120) {
        file.source().add({42, 90, tick / 1920.0f, tick, true});
        file.source().add({42, 0, (tick + 30) / 1920.0f, tick + 30, false});
    }
    const std::vector<uint8_t> bytes = file.encode();
    // The index declares one groove named g whose bytes start at offset 0 and span the whole
    // encoded buffer.
    const std::string xml =
        "<GrooveDef><SuperStyle><Style><Groove Name=\"g\" Offset=\"0\" Size=\"" +
        std::to_string(bytes.size()) + "\"/></Style></SuperStyle></GrooveDef>";
    GrooveLibrary library;
    ASSERT_TRUE(library.loadFromMemory(xml, bytes.data(), bytes.size()));

    GrooveSlot slot;
    slot.kind = GrooveSlot::kGroove;
    slot.countQuery = false;
    size_t allocations = 0;
    {
        test::AllocationScope scope;
        // The bar counts fall below, at and far above the source's four bars; only the 10000 case
        // also carries a velocity offset of -20.
        for (int32_t bars : {1, 3, 10000, 2, 4}) {
            slot.bars = bars;
            slot.velocityOffset = bars == 10000 ? -20 : 0;
            library.resolve(slot);
        }
        // The count is taken while the scope is still open, so only the resolve calls are counted.
        allocations = scope.count();
    }
    EXPECT_EQ(allocations, 0u);
    // The final resolve in the loop uses 4 bars and no velocity offset, and the test expects the
    // result to point at the source itself rather than a copy.
    EXPECT_EQ(slot.resolved, slot.source);
    slot.bars = 2;
    library.resolve(slot);
    EXPECT_EQ(slot.resolved->count(), 64);
}

}  // namespace
}  // namespace bf
