// Choosing another kit while the core plays: the old kit sounds until the new one is loaded,
// then the swap happens between blocks and the old voices fade out within the swap fade; a kit
// that is not there leaves the default kit; the newest choice wins.
#include "KitSwapRig.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace bf {
namespace {

using test::KitSwapRig;

constexpr int32_t kKick = 36;
constexpr int32_t kBlock = 256;  // longer than the swap fade

TEST(KitSwap, OldKitPlaysOnUntilTheSwapThenFadesWithinTheFade)
{
    KitSwapRig rig;
    rig.activate(48000.0);
    rig.note(kKick);
    const float level = rig.render(kBlock)[10];
    ASSERT_GT(level, 0.1f);

    rig.plug.chooseKit("Soft");
    EXPECT_TRUE(rig.plug.kitLoading());
    std::vector<float> before;
    ASSERT_TRUE(rig.renderUntilSwapped(kBlock, &before));
    // No gap while the new kit loads: the old hit sounds on at full level.
    for (float v : before)
        ASSERT_FLOAT_EQ(v, level);

    // The swap block: the old hit falls linearly from full level to silence within 2 ms.
    const std::vector<float> swap = rig.out[0];
    const auto fadeFrames = static_cast<size_t>(48000.0 * CPlug::kKitSwapFadeTime);
    ASSERT_LT(fadeFrames, swap.size());
    EXPECT_NEAR(swap[0], level, 1e-6f);
    for (size_t i = 1; i < swap.size(); ++i)
        EXPECT_LE(swap[i], swap[i - 1] + 1e-7f) << i;
    EXPECT_GT(swap[fadeFrames / 2], 0.0f);
    EXPECT_EQ(*std::max_element(swap.begin() + static_cast<std::ptrdiff_t>(fadeFrames), swap.end()),
              0.0f);

    // The new kit plays, with its own names, notes and level.
    EXPECT_STREQ(rig.plug.playing, "Soft");
    EXPECT_EQ(rig.plug.chosenKit(), "Soft");
    rig.note(kKick);
    EXPECT_FLOAT_EQ(rig.render(kBlock)[10],
                    level * KitSwapRig::kSoftLevel / KitSwapRig::kDefaultLevel);
    const char* name = nullptr;
    int32_t note = -1;
    ASSERT_TRUE(rig.plug.kitPiece(0, name, note));
    EXPECT_STREQ(name, "Soft1");
    EXPECT_EQ(note, kKick);
    EXPECT_EQ(rig.plug.kitLoadCount(), 2);
}

TEST(KitSwap, MissingOrEmptyKitLeavesTheDefaultKitAndSaysWhichWasMissing)
{
    // Chosen before the first load (a project opened before activation) and while playing.
    for (const char* kit : {"Gone", "Empty"}) {
        for (const bool playing : {false, true}) {
            SCOPED_TRACE(std::string(kit) + (playing ? " while playing" : " before the load"));
            KitSwapRig rig;
            if (!playing)
                rig.plug.chooseKit(kit);
            rig.activate(48000.0);
            if (playing) {
                rig.plug.chooseKit(kit);
                const int32_t heard = rig.plug.swaps.load() + rig.plug.rejected.load();
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (rig.plug.swaps.load() + rig.plug.rejected.load() == heard &&
                       std::chrono::steady_clock::now() < end) {
                    rig.plug.serviceKitLoads();
                    rig.render(kBlock);
                }
                rig.plug.forgetMissingKit(kit);
            }
            // A kit that is not there loads the default kit in its place; one that loads no
            // piece is not swapped in while playing, and gives way at a load.
            const bool emptyWhilePlaying = playing && std::string(kit) == "Empty";
            EXPECT_EQ(rig.plug.missing.load(), !emptyWhilePlaying);
            EXPECT_EQ(rig.plug.rejected.load(), emptyWhilePlaying ? 1 : 0);
            EXPECT_STREQ(rig.plug.playing, "");
            EXPECT_EQ(rig.plug.chosenKit(), "");
            const char* name = nullptr;
            int32_t note = -1;
            ASSERT_TRUE(rig.plug.kitPiece(0, name, note));
            EXPECT_STREQ(name, "Piece1");
        }
    }
}

TEST(KitSwap, NewestChoiceWinsAndALoadForAnOldRateIsDropped)
{
    KitSwapRig rig;
    rig.activate(48000.0);
    rig.plug.chooseKit("Soft");
    rig.plug.chooseKit("");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (rig.plug.kitLoading() && std::chrono::steady_clock::now() < end) {
        rig.plug.serviceKitLoads();
        rig.render(kBlock);
    }
    rig.render(kBlock);
    EXPECT_STREQ(rig.plug.playing, "");
    rig.note(kKick);
    const float level = rig.render(kBlock)[10];

    // A load at 48 kHz finishing after the rate moved to 44.1 kHz (which loaded the chosen kit
    // at once) is not swapped in.
    rig.plug.chooseKit("Soft");
    rig.plug.setSampleRate(44100.0);
    const int32_t loads = rig.plug.kitLoadCount();
    while (rig.plug.kitLoading() && std::chrono::steady_clock::now() < end) {
        rig.plug.serviceKitLoads();
        rig.render(kBlock);
    }
    rig.render(kBlock);
    EXPECT_EQ(rig.plug.kitLoadCount(), loads);
    EXPECT_STREQ(rig.plug.playing, "Soft");
    rig.note(kKick);
    EXPECT_FLOAT_EQ(rig.render(kBlock)[10], level / 2.0f);
}

}  // namespace
}  // namespace bf
