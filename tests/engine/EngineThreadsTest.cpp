// The processor with a kit loaded, an audio thread playing every piece and a message thread
// sending the engine's commands and parameter edits at the same time. Run under
// ThreadSanitizer (label "concurrency"): the core is only ever touched by the thread that owns
// it.
#include "TestKit.h"
#include "shell/Vst3Plugin.h"
#include "tests/support/LinkedPlugin.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace bf::test {
namespace {

TEST(EngineThreads, CommandsAndEditsWhileTheKitPlays)
{
    TempFolder folder;
    const std::string kit = folder.path() + "/kit.bfg";
    std::vector<TestPiece> pieces = factoryLikePieces();
    for (TestPiece& p : pieces)
        p.layers = {{TestSound{48000, 0.25f, 2}}};
    ASSERT_TRUE(writeContentFile(kit, pieces));

    auto linked = LinkedPlugin::open();
    ASSERT_TRUE(linked.instance);
    host::PluginInstance* instance = linked.instance.get();
    auto* plugin = dynamic_cast<CVst3Plugin*>(instance->component());
    ASSERT_NE(plugin, nullptr);
    plugin->setKitSource(kit.c_str());
    ASSERT_EQ(instance->setBusArrangements(8), kResultTrue);
    ASSERT_EQ(instance->setupProcessing(48000.0, 128), kResultOk);
    ASSERT_EQ(instance->setActive(true), kResultOk);  // the kit is read on activation
    ASSERT_EQ(plugin->kitPieceCount(), 17);
    ASSERT_EQ(instance->setProcessing(true), kResultOk);

    auto block = instance->makeProcessBlock({.maxBlock = 128});
    block->outputs().offer(8);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> sounded{false};
    std::thread audio([&] {
        const int16 notes[] = {36, 38, 37, 42, 44, 46, 65, 48, 45, 41, 51, 53, 49, 57, 58, 52, 55};
        int n = 0;
        while (!stop.load(std::memory_order_acquire)) {
            for (int i = 0; i < 4; ++i, ++n)
                block->inputEvents().addNoteOn(i * 30, 0, notes[n % 17], 0.8f);
            const uint8_t pedal[3] = {0xB0, 4, static_cast<uint8_t>((n * 5) % 128)};
            block->inputEvents().addDataEvent(64, pedal, 3);
            block->inputEvents().addPolyPressure(90, 0, 49, 1.0f);
            block->inputChanges().addChange(static_cast<ParamID>(n % 13), 0, 0.6);
            block->process(128);
            if (block->outputs().peak(0, 128) > 0.0f)
                sounded.store(true, std::memory_order_relaxed);
            blocks.fetch_add(1, std::memory_order_release);
            // Pace the blocks like a host would (a 128-frame block lasts 2.7 ms): a free-running
            // loop floods the message thread with hit notices faster than it can send them.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    auto command = [&](int64_t index, double value) {
        instance->sendToProcessor("setmessage", {{"index", index}, {"value", value}});
    };
    auto edit = [&](int64_t id, double value) {
        instance->sendToProcessor("setparam", {{"index", id}, {"value", value}});
    };
    for (int i = 0; i < 200; ++i) {
        command(168, 38.0 / 128.0);
        command(169, (i % 13) / 128.0);
        edit(143, 1.0);
        command(204, 0.0);
        command(190, (i % 17) / 128.0);
        command(i % 2 == 0 ? 206 : 205, 0.0);
        edit(71 + i % 5, (i / 5) % 2);
        edit(i % 13, 0.3 + (i % 7) * 0.1);
        edit(13 + i % 13, 0.25);
        edit(40 + i % 13, (i % 9) / 128.0);
        edit(56 + i % 13, 0.5);
        if (i % 40 == 0) {
            command(207, 0.0);
            command(208, 0.0);
            command(209, 0.0);
        }
        instance->sendToProcessor("idle");
        instance->clearMessages();  // the test host logs every message; keep that bounded
        if (i % 50 == 0) {
            instance->setProcessing(false);
            instance->setProcessing(true);
        }
    }
    const int seen = blocks.load(std::memory_order_acquire);
    while (blocks.load(std::memory_order_acquire) < seen + 4)
        std::this_thread::yield();
    stop.store(true, std::memory_order_release);
    audio.join();
    instance->sendToProcessor("idle");
    EXPECT_TRUE(sounded.load());
}

}  // namespace
}  // namespace bf::test
