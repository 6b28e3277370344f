// The shipped mapping presets: every main slot holds a note, no note serves two slots, and the
// files in the bundle read back as what the tool wrote.
#include "tools/mkpresets/ShippedPresets.h"

#include <gtest/gtest.h>
#include <set>

namespace bf::test {
namespace {

TEST(ShippedPresets, EachPassesTheEditorsChecks)
{
    const auto presets = presets::shippedPresets();
    ASSERT_GE(presets.size(), 2u);
    for (const auto& preset : presets) {
        SCOPED_TRACE(preset.fileName);
        std::set<int32_t> seen;
        for (size_t s = 0; s < preset.values.notes.size(); ++s) {
            const auto n = static_cast<int32_t>(preset.values.notes[s] * 128.f);
            if (s < 17) {
                EXPECT_NE(n, 0) << "main slot " << s;
            }
            if (n != 0) {
                EXPECT_TRUE(seen.insert(n).second) << "note " << n - 1 << " twice";
            }
        }
    }
}

TEST(ShippedPresets, TheBundleHoldsThemAsWritten)
{
    for (const auto& preset : presets::shippedPresets()) {
        SCOPED_TRACE(preset.fileName);
        const DecodedMappingPreset read =
            ReadMappingPresetFile(std::string(BF_SHIPPED_PRESETS_DIR) + "/" + preset.fileName);
        ASSERT_EQ(read.status, MappingPresetStatus::kComplete);
        EXPECT_EQ(*read.notes, preset.values.notes);
        EXPECT_EQ(*read.edrums, preset.values.edrums);
    }
}

TEST(ShippedPresets, GeneralMidiUsesTheStandardDrumNotes)
{
    for (const auto& preset : presets::shippedPresets()) {
        if (preset.fileName != "General MIDI.BFGmap")
            continue;
        const auto noteOf = [&](size_t slot) {
            return static_cast<int32_t>(preset.values.notes[slot] * 128.f) - 1;
        };
        EXPECT_EQ(noteOf(0), 36);   // kick
        EXPECT_EQ(noteOf(1), 38);   // snare
        EXPECT_EQ(noteOf(3), 42);   // closed hi-hat
        EXPECT_EQ(noteOf(6), 44);   // pedal hi-hat
        EXPECT_EQ(noteOf(10), 51);  // ride
        return;
    }
    FAIL() << "no General MIDI preset";
}

}  // namespace
}  // namespace bf::test
