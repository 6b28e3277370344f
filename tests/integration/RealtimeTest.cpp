// A process call after set-up allocates, frees, locks and waits for nothing, whatever the
// block carries and whatever the message thread asked for before it.
#include "engine/ByteOrder.h"
#include "grooves/GrooveSlot.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "tests/integration/BundleFixture.h"
#include "tests/support/AllocationHook.h"
#include "tests/support/DevelopmentFolder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace bf::test {
namespace {

// The hook must see allocations made inside the dlopen'ed module, or the test below would
// pass vacuously.
TEST(Realtime, HookSeesAllocationsInsideTheModule)
{
    auto p = LoadedPlugin::open();
    ASSERT_TRUE(p.module);
    const auto info = p.module->classes().at(0);
    void* obj = nullptr;
    size_t allocations;
    {
        AllocationScope scope;
        p.module->factory()->createInstance(info.cid, IAudioProcessor::iid, &obj);
        allocations = scope.count();
    }
    ASSERT_NE(obj, nullptr);
    static_cast<IAudioProcessor*>(obj)->release();
    EXPECT_GT(allocations, 0u);
}

// Each kind of call the hook counts is seen, in this program and on this thread only.
TEST(Realtime, HookSeesFreesLocksAndWaits)
{
    std::mutex mutex;
    std::atomic<int> flag{1};
    struct Case
    {
        const char* what;
        std::function<void()> run;
        size_t allocations, frees, waits;
    };
    const std::vector<Case> cases = {
        {"new and delete",
         [] {
             int* volatile p = new int(3);
             delete p;
         },
         1, 1, 0},
        {"realloc to nothing",
         [] {
             void* volatile p = std::malloc(8);
             p = std::realloc(p, 0);
         },
         1, 1, 0},
        {"mutex", [&] { std::lock_guard<std::mutex> lock(mutex); }, 0, 0, 1},
        {"atomic wait that blocks",
         [&] {
             std::thread other([&] {
                 std::this_thread::sleep_for(std::chrono::milliseconds(20));
                 flag.store(2);
                 flag.notify_all();
             });
             flag.wait(1);
             other.join();
         },
         0, 0, 1},
        {"sleep", [] { std::this_thread::sleep_for(std::chrono::microseconds(10)); }, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::function<void()> run = c.run;  // copied outside the scope
        AllocationScope scope;
        run();
        const size_t allocations = scope.count(), frees = scope.frees(), waits = scope.waits();
        // Thread creation and joining allocate and wait on this thread: only the minimum.
        if (std::string(c.what) == "atomic wait that blocks") {
            EXPECT_GE(waits, c.waits);
            continue;
        }
        EXPECT_EQ(allocations, c.allocations);
        EXPECT_EQ(frees, c.frees);
        EXPECT_EQ(waits, c.waits);
    }
}

TEST(Realtime, ProcessAllocatesNothingAfterSetup)
{
    auto p = LoadedPlugin::open();
    ASSERT_TRUE(p.instance);
    ASSERT_EQ(p.instance->setBusArrangements(8), kResultTrue);
    ASSERT_EQ(p.instance->setupProcessing(48000.0, 256), kResultOk);
    ASSERT_EQ(p.instance->setActive(true), kResultOk);
    ASSERT_EQ(p.instance->setProcessing(true), kResultOk);
    auto block = p.instance->makeProcessBlock({.maxBlock = 256});
    block->outputs().offer(8);
    ProcessContext ctx{};
    ctx.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
    ctx.tempo = 133.0;
    ctx.sampleRate = 48000.0;
    block->setContext(ctx);
    ASSERT_EQ(block->process(256), kResultOk);  // warm-up

    // Requests queued by the message thread are applied inside the measured block, and
    // their answers queued there.
    p.instance->sendToProcessor("setmessage", {{"index", int64_t(209)}, {"value", 0.0}});
    p.instance->sendToProcessor("setparam", {{"index", int64_t(140)}, {"value", 1.0}});
    p.instance->sendToProcessor("senddat", {{"index", int64_t(3)}, {"bin", host::Bytes(192, 0)}});
    for (int i = 0; i < 8; ++i)
        block->inputEvents().addNoteOn(i * 16, 0, static_cast<int16>(36 + i), 0.8f);
    const uint8_t cc[3] = {0xB0, 4, 100};
    block->inputEvents().addDataEvent(40, cc, 3);
    block->inputEvents().addPolyPressure(50, 0, 49, 1.0f);
    for (ParamID id : {0u, 13u, 53u, 89u, 155u, 156u, 1392u})
        block->inputChanges().addChange(id, 7, 0.6);

    tresult result;
    size_t allocations;
    {
        AllocationScope scope;
        result = block->process(256);
        allocations = scope.count();
    }
    EXPECT_EQ(result, kResultOk);
    EXPECT_EQ(allocations, 0u);
}

// The plug-in playing a seventeen-piece kit, and blocks measured under the hook after the
// message thread (or the block itself) has asked for each kind of work the audio thread does.
class RealtimePaths : public ::testing::Test
{
protected:
    static constexpr int32 kBlock = 256;

    void SetUp() override
    {
        writeFullDevelopmentKit(folder.path());
        plugin = LoadedPlugin::open();
        ASSERT_TRUE(plugin.instance);
        host::PluginInstance& instance = *plugin.instance;
        ASSERT_EQ(instance.setBusArrangements(8), kResultTrue);
        instance.activateDefaultBuses();
        ASSERT_EQ(instance.setupProcessing(48000.0, kBlock), kResultOk);
        ASSERT_EQ(instance.setActive(true), kResultOk);
        ASSERT_EQ(instance.setProcessing(true), kResultOk);
        block = instance.makeProcessBlock({.maxBlock = kBlock, .maxParameterQueues = 256});
        block->outputs().offer(8);
        ProcessContext ctx{};
        ctx.state =
            ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
        ctx.tempo = 140.0;
        ctx.timeSigNumerator = 4;
        ctx.timeSigDenominator = 4;
        ctx.sampleRate = 48000.0;
        block->setContext(ctx);
        // Warm-up: every piece sounding once.
        for (int16 note : kNotes)
            block->inputEvents().addNoteOn(0, 9, note, 1.0f);
        for (int i = 0; i < 4; ++i)
            block->process(kBlock);
    }

    // Runs `blocks` blocks under the hook, then tells what it saw; `peak` is the loudest output
    // sample of those blocks.
    struct Seen
    {
        size_t allocations = 0, frees = 0, waits = 0;
        std::string lastWait;
        float peak = 0.0f;
        int32 outputEvents = 0;
    };
    Seen measure(int blocks)
    {
        Seen seen;
        for (int b = 0; b < blocks; ++b) {
            block->outputs().fill(0.0f);
            {
                AllocationScope scope;
                EXPECT_EQ(block->process(kBlock), kResultOk);
                seen.allocations += scope.count();
                seen.frees += scope.frees();
                seen.waits += scope.waits();
                if (scope.waits() > 0)
                    seen.lastWait = scope.lastWait();
            }
            seen.outputEvents += block->outputEvents().getEventCount();
            for (int32 bus = 0; bus < 8; ++bus)
                for (int32 ch = 0; ch < 2; ++ch)
                    for (int32 i = 0; i < kBlock; ++i)
                        seen.peak =
                            std::max(seen.peak, std::fabs(block->outputs().channel(bus, ch)[i]));
        }
        return seen;
    }

    void send(const char* id, int64_t index, double value)
    {
        plugin.instance->sendToProcessor(id, {{"index", index}, {"value", value}});
    }
    void sendSlot(int64_t index, const GrooveSlot& slot)
    {
        const GrooveSlot::Record r = slot.toBytes();
        plugin.instance->sendToProcessor(
            "senddat", {{"index", index}, {"bin", host::Bytes(r.begin(), r.end())}});
    }
    void sendFlag(int64_t index, int32_t value)
    {
        host::Bytes bytes(8, 0);
        putLE32(bytes.data(), static_cast<uint32_t>(value));
        putLEFloat(bytes.data() + 4, 0.25f);
        plugin.instance->sendToProcessor("senddat", {{"index", index}, {"bin", bytes}});
    }
    static GrooveSlot groove(int32_t number, int32_t fill = -1)
    {
        GrooveSlot slot;
        slot.kind = fill < 0 ? GrooveSlot::kGroove : GrooveSlot::kFill;
        slot.countQuery = false;
        slot.groove = number;
        slot.fill = std::max(fill, 0);
        return slot;
    }

    static constexpr int16 kNotes[17] = {36, 38, 37, 42, 44, 46, 65, 48, 45,
                                         41, 51, 53, 49, 57, 58, 52, 55};
    ScratchFolder folder;
    ScopedEnv dev{"BFORG_DEV_DIR", folder.path().c_str()};
    LoadedPlugin plugin;
    std::unique_ptr<host::ProcessBlock> block;
};

TEST_F(RealtimePaths, NoPathAllocatesFreesOrWaits)
{
    std::mt19937 random(5);
    struct Path
    {
        const char* name;
        std::function<void()> prepare;  // on the message thread, before the measured blocks
        int blocks;
        bool sounds;  // the blocks must make sound (the path really ran)
    };
    const std::vector<Path> paths = {
        {"notes, pressure, pedal and note-offs",
         [&] {
             for (int32 i = 0; i < 200; ++i) {
                 const int16 note = kNotes[random() % 17];
                 block->inputEvents().addNoteOn(i, 9, note, float(random() % 128) / 127.0f);
                 if (i % 7 == 0)
                     block->inputEvents().addNoteOff(i + 1, 9, note);
             }
             const uint8_t pedal[3] = {0xB9, 4, 90};
             block->inputEvents().addDataEvent(30, pedal, 3);
             block->inputEvents().addPolyPressure(60, 9, 49, 1.0f);
         },
         8, true},
        {"automation of every parameter, with values out of range",
         [&] {
             const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(), -0.5, 1.75};
             for (ParamID id = 0; id < 167; ++id)
                 block->inputChanges().addChange(
                     id, int32(id % kBlock),
                     id % 9 == 0 ? odd[id % 4] : double(random() % 1000) / 999.0);
             for (ParamID id : {215u, 219u, 345u, 2294u})  // MIDI controllers
                 block->inputChanges().addChange(id, 3, 0.7);
         },
         4, false},
        {"editor edits and auditions",
         [&] {
             send("setparam", 1, 0.3);
             send("setparam", 155, 0.9);
             send("setmessage", 168, 39.0 / 128.0);  // a piece auditioned
             send("setmessage", 169, 2.0 / 128.0);   // a mixer channel auditioned
             for (int64_t command : {179, 180, 181, 182, 183, 184, 209, 210, 214})
                 send("setmessage", command, 0.6);
         },
         4, true},
        {"groove audition",
         [&] {
             sendSlot(0, groove(1));
             sendFlag(1, 1);
         },
         300, true},
        {"groove audition: velocity change, jump and stop",
         [&] {
             GrooveSlot velocity;
             velocity.kind = GrooveSlot::kVelocityChange;
             velocity.velocityOffset = -20;
             sendSlot(0, velocity);
             sendFlag(5, 1);
             sendFlag(1, 0);
         },
         20, false},
        {"composer play",
         [&] {
             plugin.instance->sendToProcessor("senddat", {{"index", int64_t(4)}});
             for (int32_t i = 0; i < 40; ++i)  // beyond the composition's limit
                 sendSlot(3, i % 3 == 2 ? groove(i % 5, 0) : groove(i % 5));
             sendFlag(2, 1);
         },
         300, true},
        {"composer cleared while playing",
         [&] {
             plugin.instance->sendToProcessor("senddat", {{"index", int64_t(4)}});
             sendFlag(2, 0);
         },
         20, false},
        {"state load",
         [&] {
             host::Bytes state;
             ASSERT_EQ(plugin.instance->getState(state), kResultOk);
             ASSERT_GT(state.size(), 100u);
             state[50] ^= 0x11;  // another value
             plugin.instance->setState(state, false);
             plugin.instance->setState(host::Bytes(state.begin(), state.begin() + 40), false);
             block->inputEvents().addNoteOn(0, 9, 36, 1.0f);
         },
         4, true},
        {"MIDI learn: a note, a controller and pressure learnt",
         [&] {
             send("setmessage", 204, 0.0);        // learning opens
             send("setmessage", 190, 3.0 / 128);  // the third piece's note
             block->inputEvents().addNoteOn(10, 9, 61, 0.8f);
             const uint8_t cc[3] = {0xB9, 20, 64};
             block->inputEvents().addDataEvent(20, cc, 3);
             block->inputEvents().addPolyPressure(30, 9, 77, 1.0f);
         },
         4, false},
        {"MIDI learn: accepted, reopened, cancelled, reset and cleared",
         [&] {
             for (int64_t command : {206, 204, 205, 207, 208})
                 send("setmessage", command, 0.0);
         },
         4, false},
        // KIT SWITCH HOOK: when kits can be switched while the plug-in plays, add a path here
        // that asks for a switch and plays notes, so that the audio thread's part of a switch
        // (taking the new kit, dropping the old one) is measured too.
    };
    host::Bytes initial;
    ASSERT_EQ(plugin.instance->getState(initial), kResultOk);
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        // Each path starts from the first values (automation may have silenced the kit).
        plugin.instance->setState(initial, false);
        block->process(kBlock);
        path.prepare();
        const Seen seen = measure(path.blocks);
        EXPECT_EQ(seen.allocations, 0u);
        EXPECT_EQ(seen.frees, 0u);
        EXPECT_EQ(seen.waits, 0u) << "last: " << seen.lastWait;
        if (path.sounds) {
            EXPECT_GT(seen.peak, 0.01f);
        }
        measure(20);  // quiet blocks between the paths: the rest rings out
    }
}

}  // namespace
}  // namespace bf::test
