// A plug-in instance driven end to end: creation and connection, messages in both directions,
// the component handler, state, process blocks, and the order of shut-down.
#include "AllocationCounter.h"
#include "FakePlugin.h"
#include "host/PluginInstance.h"

#include <gtest/gtest.h>
#include <thread>

using namespace Steinberg;
using bf::host::Bytes;
using bf::host::HandlerCall;
using bf::host::Module;
using bf::host::PluginInstance;
using Direction = bf::host::PluginInstance::Direction;

namespace {

// Each test loads the real bundle and creates a fresh instance from its first class.
class PluginInstanceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        module = Module::load(BF_FAKE_BUNDLE, error);
        ASSERT_NE(module, nullptr) << error;
        // The context's name is what the processor later reports back in its greeting.
        instance = PluginInstance::create(*module, *context, error);
        ASSERT_NE(instance, nullptr) << error;
    }
    void TearDown() override
    {
        // The instance is destroyed before the module, because the plug-in objects it holds run
        // code from the module's library.
        instance.reset();
        module.reset();
    }

    IPtr<bf::host::HostContext> context = bf::host::HostContext::make("VST3-AU Wrapper");
    std::unique_ptr<Module> module;
    std::unique_ptr<PluginInstance> instance;
};

TEST_F(PluginInstanceTest, CreatesAndConnectsProcessorAndController)
{
    EXPECT_NE(instance->component(), nullptr);
    EXPECT_NE(instance->processor(), nullptr);
    ASSERT_NE(instance->controller(), nullptr);
    // The fake uses separate classes for processor and controller, so the instance had to create
    // and connect two objects.
    EXPECT_FALSE(instance->controllerIsComponent());
    EXPECT_STREQ(instance->classInfo().name, bf::fake::kProcessorName);
    EXPECT_TRUE(instance->queryController<Vst::IEditController2>());
    // The fake controller exposes no IMidiMapping, so none is returned.
    EXPECT_EQ(instance->midiMapping(), nullptr);

    // The processor greets its peer on connection, naming the host it was given.
    const auto sent = instance->messages(Direction::processorToController);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, "hello");
    EXPECT_EQ(sent[0].get<std::u16string>("host"), u"VST3-AU Wrapper");
    EXPECT_TRUE(instance->relay(Direction::controllerToProcessor)->isConnected());

    // Default-active buses were switched on, the others left alone.
    Vst::BusInfo info{};
    // Output bus 1 of the fake lacks the default-active flag, so the instance left it off.
    ASSERT_EQ(instance->component()->getBusInfo(Vst::kAudio, Vst::kOutput, 1, info), kResultOk);
    EXPECT_EQ(info.flags & Vst::BusInfo::kDefaultActive, 0u);
}

TEST_F(PluginInstanceTest, RelaysAndRecordsMessagesBothWays)
{
    // The greeting recorded at connection is dropped, so that only this exchange is counted.
    instance->clearMessages();
    // The fake answers n = 41 with a pong holding n + 1 = 42 and half = 41 / 2 = 20.5.
    ASSERT_EQ(instance->sendToProcessor("ping", {{"n", 41}}), kResultOk);

    const auto toController = instance->messages(Direction::processorToController);
    ASSERT_EQ(toController.size(), 1u);
    const auto& pong = toController[0];
    EXPECT_EQ(pong.id, "pong");
    EXPECT_EQ(pong.get<std::int64_t>("n"), 42);
    EXPECT_EQ(pong.get<double>("half"), 20.5);
    EXPECT_EQ(pong.get<std::u16string>("text"), u"pong");
    EXPECT_EQ(pong.get<Bytes>("bin"), (Bytes{1, 2, 3}));

    // The controller received it: it reported an edit and answered.
    const auto toProcessor = instance->messages(Direction::controllerToProcessor);
    ASSERT_EQ(toProcessor.size(), 1u);
    EXPECT_EQ(toProcessor[0].id, "ack");
    // Delivering the pong made the controller set parameter 0 to 20.5, and the handler logged the
    // begin, perform and end calls in order.
    const auto calls = instance->handler().calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, HandlerCall::Kind::beginEdit);
    EXPECT_EQ(calls[1].kind, HandlerCall::Kind::performEdit);
    EXPECT_EQ(calls[1].paramId, 0u);
    EXPECT_DOUBLE_EQ(calls[1].value, 20.5);
    EXPECT_EQ(calls[2].kind, HandlerCall::Kind::endEdit);
}

TEST_F(PluginInstanceTest, SwitchedOffRelayRecordsButDoesNotDeliver)
{
    instance->clearMessages();
    // With this direction switched off, the pong is still recorded but never reaches the
    // controller, so no ack follows, no handler call is made, and the send reports kResultFalse.
    instance->setRelaying(Direction::processorToController, false);
    EXPECT_EQ(instance->sendToProcessor("ping", {{"n", 1}}), kResultFalse);
    EXPECT_EQ(instance->messages(Direction::processorToController).size(), 1u);
    EXPECT_TRUE(instance->messages(Direction::controllerToProcessor).empty());
    EXPECT_TRUE(instance->handler().calls().empty());

    instance->setRelaying(Direction::processorToController, true);
    EXPECT_EQ(instance->sendToProcessor("ping", {{"n", 1}}), kResultOk);
    EXPECT_EQ(instance->messages(Direction::controllerToProcessor).size(), 1u);
}

TEST_F(PluginInstanceTest, StateRoundTripsAndReachesTheController)
{
    Bytes state;
    ASSERT_EQ(instance->getState(state), kResultOk);
    // The fake's state is a single double.
    ASSERT_EQ(state.size(), sizeof(double));

    const double level = 0.625;
    Bytes newState(sizeof(double));
    std::memcpy(newState.data(), &level, sizeof(level));
    ASSERT_EQ(instance->setState(newState), kResultOk);
    // By default setState also hands the bytes to the controller, so parameter 0 reads 0.625.
    EXPECT_EQ(instance->controller()->getParamNormalized(0), level);
    ASSERT_EQ(instance->getState(state), kResultOk);
    EXPECT_EQ(state, newState);

    // Without the controller step only the component changes.
    const double other = 0.25;
    std::memcpy(newState.data(), &other, sizeof(other));
    // The second argument, false, skips the controller step, so parameter 0 keeps 0.625 even
    // though the component now holds 0.25.
    ASSERT_EQ(instance->setState(newState, false), kResultOk);
    EXPECT_EQ(instance->controller()->getParamNormalized(0), level);

    EXPECT_EQ(instance->setState(Bytes{1, 2}), kResultFalse);  // too short for the fake
}

TEST_F(PluginInstanceTest, ProcessesBlocksWithEventsChangesAndPartialOutputs)
{
    // The fake accepts two output buses but not three.
    EXPECT_EQ(instance->setBusArrangements(3), kResultFalse);
    ASSERT_EQ(instance->setBusArrangements(2), kResultTrue);
    // Setup, activation and processing are switched on in this order before the block is
    // processed.
    ASSERT_EQ(instance->setupProcessing(48000.0, 64), kResultOk);
    ASSERT_EQ(instance->setActive(true), kResultOk);
    ASSERT_EQ(instance->setProcessing(true), kResultOk);

    bf::host::ProcessConfig config;
    config.maxBlock = 64;
    config.numOutputBuses = 2;
    auto block = instance->makeProcessBlock(config);
    // -1 marks each sample the plug-in does not write.
    block->outputs().fill(-1.0f);
    // Only the first bus is handed to the plug-in for this block.
    block->outputs().offer(1);
    block->inputEvents().addNoteOn(3, 9, 36, 1.0f);
    block->inputEvents().addNoteOff(9, 9, 36);
    block->inputChanges().addChange(0, 10, 0.5);

    ASSERT_EQ(block->process(32), kResultOk);
    // The fake writes parameter 0's value, 0.5 here, to the offered output.
    EXPECT_EQ(block->outputs().peak(0, 32), 0.5f);
    EXPECT_EQ(block->outputs().channel(0, 1)[32], -1.0f);  // beyond numSamples
    EXPECT_EQ(block->outputs().channel(1, 0)[0], -1.0f);   // bus not offered
    ASSERT_EQ(block->outputEvents().count(), 1);
    EXPECT_EQ(block->outputEvents().at(0).noteOn.pitch, 36);
    Vst::ParamValue echoed = 0;
    EXPECT_TRUE(block->outputChanges().lastValue(0, echoed));
    EXPECT_EQ(echoed, 0.5);

    // Inputs belong to one block; outputs are cleared before the next.
    EXPECT_EQ(block->inputEvents().count(), 0);
    EXPECT_EQ(block->inputChanges().count(), 0);
    block->outputs().offer(0);
    ASSERT_EQ(block->process(32), kResultOk);
    EXPECT_EQ(block->outputEvents().count(), 0);
    EXPECT_EQ(block->outputChanges().count(), 0);
    // 65 samples exceed maxBlock 64, so the call is refused and is not counted among the two
    // blocks.
    EXPECT_EQ(block->process(65), kInvalidArgument);
    EXPECT_EQ(block->blocks(), 2);
}

TEST_F(PluginInstanceTest, ProcessRunsOnAnotherThread)
{
    ASSERT_EQ(instance->setActive(true), kResultOk);
    ASSERT_EQ(instance->setProcessing(true), kResultOk);
    auto block = instance->makeProcessBlock();
    block->inputChanges().addChange(0, 0, 0.75);
    tresult result = kInternalError;
    // All four blocks run on the new thread, and result holds the last one's outcome; join makes
    // it safe to read.
    std::thread audio([&] {
        for (int i = 0; i < 4; ++i)
            result = block->process(512);
    });
    audio.join();
    EXPECT_EQ(result, kResultOk);
    EXPECT_EQ(block->outputs().peak(7, 512), 0.75f);
}

TEST_F(PluginInstanceTest, ProcessContextAdvancesWhilePlaying)
{
    auto block = instance->makeProcessBlock();
    // A block has no process context until setContext gives it one.
    EXPECT_EQ(block->context(), nullptr);
    Vst::ProcessContext context{};
    context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid |
                    Vst::ProcessContext::kProjectTimeMusicValid;
    context.sampleRate = 48000.0;
    context.tempo = 120.0;
    block->setContext(context);
    ASSERT_EQ(block->process(480), kResultOk);
    ASSERT_NE(block->context(), nullptr);
    // Because the transport is playing, project time has moved on from 0 by the 480 samples just
    // processed.
    EXPECT_EQ(block->context()->projectTimeSamples, 480);
    EXPECT_DOUBLE_EQ(block->context()->projectTimeMusic, 0.02);  // 10 ms at 2 beats/s

    // With playing cleared, project time holds at 480 while continuous time still advances, from
    // 480 to 960.
    block->context()->state = 0;
    ASSERT_EQ(block->process(480), kResultOk);
    EXPECT_EQ(block->context()->projectTimeSamples, 480);
    EXPECT_EQ(block->context()->continousTimeSamples, 960);
}

TEST_F(PluginInstanceTest, AnInstanceWithoutClassFails)
{
    std::string error;
    // Index 5 is past the fake's two classes, and index 1 is its controller class, which cannot
    // act as a component.
    EXPECT_EQ(PluginInstance::create(*module, *context, error, 5), nullptr);
    EXPECT_NE(error.find("no class 5"), std::string::npos) << error;
    // The controller class is no component.
    EXPECT_EQ(PluginInstance::create(*module, *context, error, 1), nullptr);
    EXPECT_NE(error.find("cannot create component"), std::string::npos) << error;
}

// The same plug-in code linked into this program, so its call log can be read.
class LinkedPluginTest : public testing::Test
{
protected:
    // The fake is linked into this program, so its callLog is readable here; it is cleared after
    // creation so that tests see only later calls.
    void SetUp() override
    {
        module = Module::fromFactoryFunction(&bf::fake::makeFactory);
        ASSERT_NE(module, nullptr);
        std::string error;
        instance = PluginInstance::create(*module, *context, error);
        ASSERT_NE(instance, nullptr) << error;
        bf::fake::callLog().clear();
    }

    IPtr<bf::host::HostContext> context = bf::host::HostContext::make();
    std::unique_ptr<Module> module;
    std::unique_ptr<PluginInstance> instance;
};

TEST_F(LinkedPluginTest, ShutsDownInTheHostsOrder)
{
    ASSERT_EQ(instance->setActive(true), kResultOk);
    ASSERT_EQ(instance->setProcessing(true), kResultOk);
    // Clearing the log here leaves only the calls made during shut-down.
    bf::fake::callLog().clear();
    instance.reset();
    // Processing stops before deactivation, the pair is disconnected, and the controller is
    // terminated before the processor.
    const std::vector<std::string> expected = {
        "processor.setProcessing(0)", "processor.setActive(0)", "processor.disconnect",
        "controller.terminate",       "processor.terminate",
    };
    EXPECT_EQ(bf::fake::callLog(), expected);
}

TEST_F(LinkedPluginTest, ShutDownOfAnIdleInstanceSkipsProcessingAndActivation)
{
    // An instance that was never activated skips straight to disconnect and terminate.
    instance.reset();
    const std::vector<std::string> expected = {"processor.disconnect", "controller.terminate",
                                               "processor.terminate"};
    EXPECT_EQ(bf::fake::callLog(), expected);
}

TEST_F(LinkedPluginTest, ProcessCallAllocatesNothing)
{
    ASSERT_EQ(instance->setActive(true), kResultOk);
    ASSERT_EQ(instance->setProcessing(true), kResultOk);
    auto block = instance->makeProcessBlock();
    Vst::ProcessContext context{};
    block->setContext(context);
    const std::uint8_t midi[3] = {0x99, 36, 100};

    // Counting starts after the block and its context exist, so only the adds and process calls in
    // the loop are measured.
    bf::test::CountAllocations counter;
    for (int i = 0; i < 8; ++i) {
        block->inputEvents().addNoteOn(i, 9, 36, 1.0f);
        block->inputEvents().addDataEvent(i, midi, 3);
        block->inputChanges().addChange(0, i, 0.5);
        block->inputChanges().addChange(215, i, 1.0);
        ASSERT_EQ(block->process(512), kResultOk);
    }
    // Zero allocations means that adding events and changes and processing all draw on storage
    // reserved in advance.
    EXPECT_EQ(counter.count(), 0);
}

}  // namespace
