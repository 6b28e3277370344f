// A process call after set-up allocates nothing, whatever the block carries.
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "tests/integration/BundleFixture.h"
#include "tests/support/AllocationHook.h"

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

}  // namespace
}  // namespace bf::test
