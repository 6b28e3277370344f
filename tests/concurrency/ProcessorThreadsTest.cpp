// The processor with a real audio thread and a message thread working at the same time:
// requests cross over, answers come back, nothing races (run under ThreadSanitizer).
#include "tests/support/LinkedPlugin.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace bf::test {
namespace {

using Direction = host::PluginInstance::Direction;

TEST(ProcessorThreads, MessagesWhileTheAudioThreadRuns)
{
    auto linked = LinkedPlugin::open();
    ASSERT_TRUE(linked.instance);
    host::PluginInstance* instance = linked.instance.get();
    ASSERT_EQ(instance->setBusArrangements(8), kResultTrue);
    ASSERT_EQ(instance->setupProcessing(48000.0, 128), kResultOk);
    ASSERT_EQ(instance->setActive(true), kResultOk);
    ASSERT_EQ(instance->setProcessing(true), kResultOk);
    instance->clearMessages();

    auto block = instance->makeProcessBlock({.maxBlock = 128});
    block->outputs().offer(8);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        while (!stop.load(std::memory_order_acquire)) {
            block->inputEvents().addNoteOn(3, 0, 38, 0.9f);
            block->inputChanges().addChange(53, 0, 0.5);
            block->process(128);
            blocks.fetch_add(1, std::memory_order_release);
            std::this_thread::yield();
        }
    });

    constexpr int kRequests = 300;
    for (int i = 0; i < kRequests; ++i) {
        instance->sendToProcessor("setparam", {{"index", int64_t(141)}, {"value", i / 400.0}});
        instance->sendToProcessor("setmessage", {{"index", int64_t(209)}, {"value", 0.0}});
        instance->sendToProcessor("senddat",
                                  {{"index", int64_t(0)}, {"bin", host::Bytes(192, uint8_t(i))}});
        instance->sendToProcessor("idle");
        if (i % 50 == 0) {  // the host stops and restarts processing now and then
            instance->setProcessing(false);
            instance->setProcessing(true);
        }
    }
    // Let the audio thread apply the rest, then collect the answers.
    const int seen = blocks.load(std::memory_order_acquire);
    while (blocks.load(std::memory_order_acquire) < seen + 4)
        std::this_thread::yield();
    stop.store(true, std::memory_order_release);
    audio.join();
    instance->sendToProcessor("idle");

    int noteMaps = 0;
    for (const auto& m : instance->messages(Direction::processorToController))
        if (m.id == "senddte" && m.get<int64_t>("index") == 197)
            ++noteMaps;
    EXPECT_EQ(noteMaps, kRequests);  // every full-state request answered exactly once
}

}  // namespace
}  // namespace bf::test
