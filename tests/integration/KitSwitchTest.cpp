// Switching kits through the bundle while the host plays a dense stream of notes: the old kit
// plays on while the new one loads, nothing falls silent for longer than the swap fade, no
// sample rises above what either kit reaches on its own, and the audio thread allocates
// nothing in any block of the switch.
#include "tests/integration/KitBundle.h"
#include "tests/support/AllocationHook.h"

using namespace Steinberg;

namespace bf::test {
namespace {

struct Played
{
    std::vector<float> left;
    size_t allocations = 0;
    int64_t switchBlock = -1;  // the block before which the switch was asked for
    bool switched = false;     // the processor reported the new kit playing
};

// Plays `blocks` blocks of the dense stream with `kit` chosen before activation; with
// `switchTo`, asks for that kit after `switchAfter` blocks and plays on until it plays, then
// `blocks` more.
Played play(const KitBundle& bundle, const std::string& kit, int64_t blocks,
            const std::string* switchTo = nullptr, int64_t switchAfter = 0)
{
    Played run;
    LoadedPlugin p = bundle.open();
    if (!p.instance)
        return run;
    if (!kit.empty())
        p.instance->sendToProcessor("loadkit", kitAttribute(kit));
    auto block = startProcessing(*p.instance);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int64_t after = -1;  // blocks still to play once the switched-to kit plays
    for (int64_t i = 0; switchTo ? after != 0 : i < blocks; ++i) {
        if (switchTo && i == switchAfter) {
            p.instance->sendToProcessor("loadkit", kitAttribute(*switchTo));
            run.switchBlock = i;
        }
        addDenseNotes(*block, i);
        {
            AllocationScope scope;
            EXPECT_EQ(block->process(kKitBlock), kResultOk);
            run.allocations += scope.count();
        }
        appendLeft(*block, run.left);
        block->inputEvents().clear();
        // The message thread's tick; also gives the loading worker time.
        p.instance->sendToProcessor("idle");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (switchTo && run.switchBlock >= 0) {
            run.switched = run.switched || kitPlays(*p.instance, *switchTo);
            if (after < 0 && (run.switched || std::chrono::steady_clock::now() > deadline))
                after = blocks;
            if (after > 0)
                --after;
        }
    }
    p.instance->setProcessing(false);
    p.instance->setActive(false);
    return run;
}

size_t longestSilence(const std::vector<float>& samples, size_t from)
{
    size_t longest = 0;
    size_t run = 0;
    for (size_t i = from; i < samples.size(); ++i) {
        run = std::fabs(samples[i]) < 1e-6f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST(KitSwitch, SwitchWhilePlayingHasNoGapNoOvershootAndNoAllocation)
{
    KitBundle bundle;
    const std::string bright = "Bright";
    const Played switched = play(bundle, "", 40, &bright, 40);
    ASSERT_GT(switched.switchBlock, 0);
    ASSERT_TRUE(switched.switched);
    const auto blocks = static_cast<int64_t>(switched.left.size() / kKitBlock);
    const Played plain = play(bundle, "", blocks);
    const Played brightOnly = play(bundle, bright, blocks);

    EXPECT_EQ(switched.allocations, 0u);
    // The first note sounds from frame 0 on; from then on nothing is silent longer than the
    // fade.
    const auto fade = static_cast<size_t>(kKitRate * 0.002);
    EXPECT_LE(longestSilence(switched.left, 0), fade);
    const float limit = std::max(peakOf(plain.left), peakOf(brightOnly.left));
    EXPECT_GT(limit, 0.0f);
    EXPECT_LE(peakOf(switched.left), limit * 1.0001f);
    // Before the switch the default kit plays exactly; at the end the bright kit plays alone.
    const auto before = static_cast<size_t>(switched.switchBlock * kKitBlock);
    for (size_t i = 0; i < before; ++i)
        ASSERT_EQ(switched.left[i], plain.left[i]) << i;
    const size_t tail = switched.left.size() - 10 * kKitBlock;
    EXPECT_NEAR(
        peakOf({switched.left.begin() + static_cast<std::ptrdiff_t>(tail), switched.left.end()}),
        peakOf(
            {brightOnly.left.begin() + static_cast<std::ptrdiff_t>(tail), brightOnly.left.end()}),
        1e-4f);
}

}  // namespace
}  // namespace bf::test
