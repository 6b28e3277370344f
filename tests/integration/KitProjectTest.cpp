// The kit in the project, through the bundle: the choice is written after the 676-byte chunk
// and restored by a new instance; a project of earlier builds (the chunk alone) loads as it
// did, with the default kit; a project whose kit is gone plays the default kit and says which
// kit was missing, once.
#include "tests/integration/KitBundle.h"

#include <algorithm>

using namespace Steinberg;

namespace bf::test {
namespace {

constexpr size_t kChunkBytes = 676;

// Peak of the first output pair's left channel over a few blocks of the dense stream.
float playPeak(host::PluginInstance& instance)
{
    auto block = startProcessing(instance);
    std::vector<float> left;
    for (int64_t i = 0; i < 8; ++i) {
        addDenseNotes(*block, i);
        block->process(kKitBlock);
        appendLeft(*block, left);
        block->inputEvents().clear();
    }
    instance.sendToProcessor("idle");
    return peakOf(left);
}

std::vector<std::string> missingReports(const host::PluginInstance& instance)
{
    std::vector<std::string> names;
    for (const host::MessageRecord& m :
         instance.messages(host::PluginInstance::Direction::processorToController)) {
        if (m.id != "kitstate")
            continue;
        if (const auto missing = m.get<host::Bytes>("missing"))
            names.emplace_back(missing->begin(), missing->end());
    }
    return names;
}

TEST(KitProject, ChosenKitIsSavedAndRestoredAndTheDefaultKitWritesTheBareChunk)
{
    KitBundle bundle;
    host::Bytes plainState, brightState;
    float plainPeak = 0.0f, brightPeak = 0.0f;
    {
        LoadedPlugin p = bundle.open();
        ASSERT_EQ(p.instance->getState(plainState), kResultOk);
        plainPeak = playPeak(*p.instance);
    }
    {
        LoadedPlugin p = bundle.open();
        p.instance->sendToProcessor("loadkit", kitAttribute("Bright"));
        brightPeak = playPeak(*p.instance);
        ASSERT_EQ(p.instance->getState(brightState), kResultOk);
    }
    // The default kit: exactly the chunk of earlier builds.
    EXPECT_EQ(plainState.size(), kChunkBytes);
    ASSERT_GT(brightState.size(), kChunkBytes);
    EXPECT_TRUE(std::equal(plainState.begin(), plainState.end(), brightState.begin()));
    EXPECT_EQ(std::string(brightState.begin() + kChunkBytes, brightState.begin() + kChunkBytes + 4),
              "BFEX");
    EXPECT_NE(plainPeak, brightPeak);

    // Restored by a new instance before activation (a project load) ...
    LoadedPlugin restored = bundle.open();
    ASSERT_EQ(restored.instance->setState(brightState), kResultOk);
    EXPECT_FLOAT_EQ(playPeak(*restored.instance), brightPeak);
    EXPECT_TRUE(kitPlays(*restored.instance, "Bright"));
    host::Bytes again;
    ASSERT_EQ(restored.instance->getState(again), kResultOk);
    EXPECT_EQ(again, brightState);

    // ... and a project of earlier builds, loaded while it plays, brings the default kit back.
    restored.instance->clearMessages();
    ASSERT_EQ(restored.instance->setState(plainState), kResultOk);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!kitPlays(*restored.instance, "") && std::chrono::steady_clock::now() < deadline) {
        restored.instance->sendToProcessor("idle");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(kitPlays(*restored.instance, ""));
    ASSERT_EQ(restored.instance->getState(again), kResultOk);
    EXPECT_EQ(again, plainState);
}

TEST(KitProject, MissingKitPlaysTheDefaultKitAndIsReportedOnce)
{
    KitBundle bundle;
    host::Bytes state;
    {
        LoadedPlugin p = bundle.open();
        p.instance->sendToProcessor("loadkit", kitAttribute("Bright"));
        ASSERT_EQ(p.instance->getState(state), kResultOk);
    }
    float plainPeak = 0.0f;
    {
        LoadedPlugin p = bundle.open();
        plainPeak = playPeak(*p.instance);
    }
    std::filesystem::remove(std::filesystem::path(bundle.path) / kBinariesFolder /
                            "Kits/Bright.bfg");

    LoadedPlugin p = bundle.open();
    ASSERT_EQ(p.instance->setState(state), kResultOk);
    EXPECT_FLOAT_EQ(playPeak(*p.instance), plainPeak);
    for (int i = 0; i < 5; ++i)
        p.instance->sendToProcessor("idle");
    EXPECT_EQ(missingReports(*p.instance), std::vector<std::string>{"Bright"});
    // The default kit is the choice now: saved again, the project names no kit.
    host::Bytes saved;
    ASSERT_EQ(p.instance->getState(saved), kResultOk);
    EXPECT_EQ(saved.size(), kChunkBytes);
}

}  // namespace
}  // namespace bf::test
