// Every entry point of the module called the way a careless host might: indices, ids and bus
// numbers out of range, null pointers, values that are not numbers. Each call must answer
// with an error code (never an exception, never a crash) and leave the plug-in usable.
#include "BundleFixture.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace bf::test {
namespace {

// One boundary probe: a label for failure output, the call to make, and every result code that
// counts as a right answer.
struct Case
{
    const char* call;
    std::function<tresult()> run;
    std::vector<tresult> accepted;  // any of these is a right answer
};

// Prints the code as a plain signed number; kResultFalse, for instance, shows as 1.
std::string describe(tresult r)
{
    return std::to_string(static_cast<long long>(r));
}

void runCases(const std::vector<Case>& cases)
{
    // Every case runs even after a failure, so one run reports every wrong answer. An exception is
    // reported and skips the result check, because result then holds no answer from the call.
    for (const Case& c : cases) {
        tresult result = kResultOk;
        try {
            result = c.run();
        } catch (...) {
            ADD_FAILURE() << c.call << " threw an exception into the host";
            continue;
        }
        bool ok = false;
        // A case passes when its result equals any accepted code; an empty list would fail every
        // call.
        for (tresult a : c.accepted)
            ok = ok || a == result;
        EXPECT_TRUE(ok) << c.call << " answered " << describe(result);
    }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The usual refusals. A case that may also succeed, or that answers in another way, lists its own
// codes instead.
const std::vector<tresult> kRefused = {kResultFalse, kInvalidArgument, kNotImplemented};

TEST(Boundary, FactoryRefusesBadIndicesAndNullPointers)
{
    std::string error;
    auto module = host::Module::load(kBundlePath, error);
    ASSERT_TRUE(module) << error;
    IPluginFactory* f = module->factory();
    IPluginFactory2* f2 = module->factory2();
    IPluginFactory3* f3 = module->factory3();
    ASSERT_TRUE(f && f2 && f3);
    // n is one past the last valid class index, so getClassInfo(n) is the first index out of
    // range.
    const int32 n = f->countClasses();
    PClassInfo info{};
    PClassInfo2 info2{};
    PClassInfoW infoW{};
    void* obj = nullptr;
    // A made-up 16-byte id used both as an unknown cid and as an unknown iid.
    const TUID unknown = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    PClassInfo first{};
    // A real cid, so the null-iid, null-obj and unknown-iid cases fail for their own reason and
    // not because the class is unknown.
    ASSERT_EQ(f->getClassInfo(0, &first), kResultOk);

    runCases({
        {"getFactoryInfo(null)", [&] { return f->getFactoryInfo(nullptr); }, kRefused},
        {"getClassInfo(-1)", [&] { return f->getClassInfo(-1, &info); }, kRefused},
        {"getClassInfo(count)", [&] { return f->getClassInfo(n, &info); }, kRefused},
        {"getClassInfo(0, null)", [&] { return f->getClassInfo(0, nullptr); }, kRefused},
        {"getClassInfo2(100000)", [&] { return f2->getClassInfo2(100000, &info2); }, kRefused},
        {"getClassInfo2(0, null)", [&] { return f2->getClassInfo2(0, nullptr); }, kRefused},
        {"getClassInfoUnicode(-1)", [&] { return f3->getClassInfoUnicode(-1, &infoW); }, kRefused},
        {"getClassInfoUnicode(0, null)", [&] { return f3->getClassInfoUnicode(0, nullptr); },
         kRefused},
        {"createInstance(unknown cid)",
         [&] { return f->createInstance(unknown, IComponent::iid, &obj); },
         {kResultFalse, kInvalidArgument, kNoInterface}},
        {"createInstance(null cid)",
         [&] { return f->createInstance(nullptr, IComponent::iid, &obj); }, kRefused},
        {"createInstance(null iid)", [&] { return f->createInstance(first.cid, nullptr, &obj); },
         kRefused},
        {"createInstance(null obj)",
         [&] { return f->createInstance(first.cid, IComponent::iid, nullptr); }, kRefused},
        {"createInstance(unknown iid)",
         [&] { return f->createInstance(first.cid, unknown, &obj); },
         {kNoInterface, kResultFalse}},
        {"queryInterface(null obj)",
         [&] { return f->queryInterface(IPluginFactory::iid, nullptr); }, kRefused},
    });
    // Every createInstance case was a failure, so obj must still be null; any other value would
    // mean an object was handed out for a refused call.
    EXPECT_EQ(obj, nullptr);
}

TEST(Boundary, ComponentAndProcessorRefuseBadArguments)
{
    auto p = LoadedPlugin::open();
    ASSERT_TRUE(p.instance);
    IComponent* component = p.instance->component();
    IAudioProcessor* processor = p.instance->processor();
    BusInfo bus{};
    SpeakerArrangement arr = 0;
    // Eight stereo entries, the count the bundle accepts, so each setBusArrangements case fails
    // only for its null pointer, negative count or extra input.
    SpeakerArrangement stereo[8];
    for (auto& s : stereo)
        s = SpeakerArr::kStereo;
    RoutingInfo in{}, out{};

    // ProcessSetup fields in order: process mode, sample size, maximum block size and sample rate.
    // Each of these setups breaks exactly one field: a NaN rate, a 0 Hz rate, a block of -1 or
    // 64-bit samples.
    ProcessSetup badRate{kRealtime, kSample32, 512, kNaN};
    ProcessSetup zeroRate{kRealtime, kSample32, 512, 0.0};
    ProcessSetup negativeBlock{kRealtime, kSample32, -1, 48000.0};
    ProcessSetup doubles{kRealtime, kSample64, 512, 48000.0};

    runCases({
        {"getControllerClassId(null)", [&] { return component->getControllerClassId(nullptr); },
         kRefused},
        {"getBusInfo(audio out, -1)",
         [&] { return component->getBusInfo(kAudio, kOutput, -1, bus); }, kRefused},
        {"getBusInfo(audio out, 8)", [&] { return component->getBusInfo(kAudio, kOutput, 8, bus); },
         kRefused},
        {"getBusInfo(audio in, 0)", [&] { return component->getBusInfo(kAudio, kInput, 0, bus); },
         kRefused},
        {"getBusInfo(event out, 1)", [&] { return component->getBusInfo(kEvent, kOutput, 1, bus); },
         kRefused},
        {"getBusInfo(media 7)",
         [&] { return component->getBusInfo(MediaType(7), kOutput, 0, bus); }, kRefused},
        {"activateBus(audio out, 99)",
         [&] { return component->activateBus(kAudio, kOutput, 99, true); }, kRefused},
        {"activateBus(event in, -5)",
         [&] { return component->activateBus(kEvent, kInput, -5, true); }, kRefused},
        {"getRoutingInfo", [&] { return component->getRoutingInfo(in, out); }, kRefused},
        {"setState(null)", [&] { return component->setState(nullptr); }, kRefused},
        {"getState(null)", [&] { return component->getState(nullptr); }, kRefused},
        {"getBusArrangement(out, -1)",
         [&] { return processor->getBusArrangement(kOutput, -1, arr); }, kRefused},
        {"getBusArrangement(out, 8)", [&] { return processor->getBusArrangement(kOutput, 8, arr); },
         kRefused},
        {"getBusArrangement(in, 0)", [&] { return processor->getBusArrangement(kInput, 0, arr); },
         kRefused},
        {"setBusArrangements(null outputs)",
         [&] { return processor->setBusArrangements(nullptr, 0, nullptr, 8); }, kRefused},
        {"setBusArrangements(-1 outputs)",
         [&] { return processor->setBusArrangements(nullptr, 0, stereo, -1); }, kRefused},
        {"setBusArrangements(inputs)",
         [&] { return processor->setBusArrangements(stereo, 1, stereo, 8); }, kRefused},
        {"setupProcessing(NaN rate)", [&] { return processor->setupProcessing(badRate); },
         kRefused},
        {"setupProcessing(0 Hz)", [&] { return processor->setupProcessing(zeroRate); }, kRefused},
        {"setupProcessing(block -1)", [&] { return processor->setupProcessing(negativeBlock); },
         kRefused},
        {"setupProcessing(64-bit)", [&] { return processor->setupProcessing(doubles); }, kRefused},
        {"canProcessSampleSize(64-bit)", [&] { return processor->canProcessSampleSize(kSample64); },
         kRefused},
        {"canProcessSampleSize(9)", [&] { return processor->canProcessSampleSize(9); }, kRefused},
    });

    // Processing with data the host got wrong.
    ASSERT_EQ(p.instance->setupProcessing(48000.0, 256), kResultOk);
    // The plug-in is brought into the processing state, so that process() is judged on its data
    // and not refused for being inactive.
    ASSERT_EQ(p.instance->setActive(true), kResultOk);
    ASSERT_EQ(p.instance->setProcessing(true), kResultOk);
    float left[256] = {}, right[256] = {};
    float* channels[2] = {left, right};
    // Eight buses that all share the same two 256-sample buffers; only the result code of each
    // process() call is checked.
    AudioBusBuffers buses[8]{};
    for (auto& b : buses) {
        b.numChannels = 2;
        b.channelBuffers32 = channels;
    }
    runCases({
        {"process(64-bit data)",
         [&] {
             ProcessData d{};
             // The buffers are 32-bit while the data claims 64-bit samples; the call must be
             // refused rather than read as doubles.
             d.symbolicSampleSize = kSample64;
             d.numSamples = 16;
             d.numOutputs = 8;
             d.outputs = buses;
             return processor->process(d);
         },
         kRefused},
        {"process(-5 samples)",
         [&] {
             ProcessData d{};
             // A negative sample count must be refused.
             d.numSamples = -5;
             d.numOutputs = 8;
             d.outputs = buses;
             return processor->process(d);
         },
         kRefused},
        {"process(outputs null, count 8)",
         [&] {
             // outputs stays null while numOutputs claims 8. Success and kInvalidArgument are both
             // accepted; only an exception or another code fails the case.
             ProcessData d{};
             d.numSamples = 64;
             d.numOutputs = 8;
             return processor->process(d);
         },
         {kResultOk, kResultTrue, kInvalidArgument}},
        {"process(null channel buffers)",
         [&] {
             // Each bus claims two channels but has null channel buffers.
             AudioBusBuffers empty[8]{};
             for (auto& b : empty)
                 b.numChannels = 2;
             ProcessData d{};
             d.numSamples = 64;
             d.numOutputs = 8;
             d.outputs = empty;
             return processor->process(d);
         },
         {kResultOk, kResultTrue, kInvalidArgument}},
        {"process(more buses than exist)",
         [&] {
             // Twelve buses where the bundle declares eight; the extra ones must be tolerated and
             // the call must succeed.
             AudioBusBuffers many[12]{};
             for (auto& b : many) {
                 b.numChannels = 2;
                 b.channelBuffers32 = channels;
             }
             ProcessData d{};
             d.numSamples = 256;
             d.numOutputs = 12;
             d.outputs = many;
             return processor->process(d);
         },
         {kResultOk, kResultTrue}},
    });
    // Still usable after all of that.
    auto block = p.instance->makeProcessBlock({.maxBlock = 256});
    // A normal block over all eight outputs shows that the earlier calls left the instance usable.
    block->outputs().offer(8);
    EXPECT_EQ(block->process(256), kResultOk);
}

TEST(Boundary, ControllerRefusesBadIndicesIdsAndPointers)
{
    auto p = LoadedPlugin::open();
    ASSERT_TRUE(p.instance);
    IEditController* c = p.instance->controller();
    ASSERT_NE(c, nullptr);
    auto c2 = p.instance->queryController<IEditController2>();
    IMidiMapping* midi = p.instance->midiMapping();
    IUnitInfo* units = p.instance->unitInfo();
    // The MIDI mapping and unit interfaces are required, because several cases below call them
    // directly.
    ASSERT_TRUE(c2 && midi && units);
    ParameterInfo info{};
    String128 text{};
    ParamValue value = 0;
    ParamID id = 0;
    UnitInfo unit{};
    ProgramListInfo list{};
    // Packs four characters into one id, the first in the highest byte; BundleTest uses the same
    // id as its mapping list.
    constexpr ProgramListID kList = ('B' << 24) | ('F' << 16) | ('M' << 8) | 'P';
    // A null-terminated UTF-16 "0.5", so the unknown-id case fails on the id and not on unreadable
    // text.
    TChar number[] = {'0', '.', '5', 0};

    // 2295 is the parameter count BundleTest expects under one host name, so here it is the first
    // index past the end. A null setComponentState may succeed or be refused, and an infinite
    // value for parameter 4 must be accepted.
    runCases({
        {"getParameterInfo(2295)", [&] { return c->getParameterInfo(2295, info); }, kRefused},
        {"getParameterInfo(-1)", [&] { return c->getParameterInfo(-1, info); }, kRefused},
        {"getParameterInfo(100000)", [&] { return c->getParameterInfo(100000, info); }, kRefused},
        {"getParamStringByValue(id 99999)",
         [&] { return c->getParamStringByValue(99999, 0.5, text); }, kRefused},
        {"getParamStringByValue(null)", [&] { return c->getParamStringByValue(3, 0.5, nullptr); },
         kRefused},
        {"getParamValueByString(null)", [&] { return c->getParamValueByString(3, nullptr, value); },
         kRefused},
        {"getParamValueByString(id 99999)",
         [&] { return c->getParamValueByString(99999, number, value); }, kRefused},
        {"setParamNormalized(id 99999)", [&] { return c->setParamNormalized(99999, 0.5); },
         kRefused},
        {"setParamNormalized(NaN)", [&] { return c->setParamNormalized(3, kNaN); }, kRefused},
        {"setParamNormalized(+inf)",
         [&] { return c->setParamNormalized(4, kInf); },
         {kResultOk, kResultTrue}},
        {"setComponentState(null)",
         [&] { return c->setComponentState(nullptr); },
         {kResultOk, kResultFalse, kInvalidArgument}},
        {"setKnobMode(7)", [&] { return c2->setKnobMode(7); }, kRefused},
        {"setKnobMode(-1)", [&] { return c2->setKnobMode(-1); }, kRefused},
        {"getMidiControllerAssignment(channel 16)",
         [&] { return midi->getMidiControllerAssignment(0, 16, 7, id); }, kRefused},
        {"getMidiControllerAssignment(channel -1)",
         [&] { return midi->getMidiControllerAssignment(0, -1, 7, id); }, kRefused},
        {"getMidiControllerAssignment(number 500)",
         [&] { return midi->getMidiControllerAssignment(0, 0, 500, id); }, kRefused},
        {"getMidiControllerAssignment(number -3)",
         [&] { return midi->getMidiControllerAssignment(0, 0, -3, id); }, kRefused},
        {"getUnitInfo(1)", [&] { return units->getUnitInfo(1, unit); }, kRefused},
        {"getUnitInfo(-1)", [&] { return units->getUnitInfo(-1, unit); }, kRefused},
        {"getProgramListInfo(5)", [&] { return units->getProgramListInfo(5, list); }, kRefused},
        {"getProgramName(list, 3)", [&] { return units->getProgramName(kList, 3, text); },
         kRefused},
        {"getProgramName(null)", [&] { return units->getProgramName(kList, 0, nullptr); },
         kRefused},
        {"getProgramPitchName(pitch 300)",
         [&] { return units->getProgramPitchName(kList, 0, 300, text); }, kRefused},
        {"getProgramPitchName(pitch -1)",
         [&] { return units->getProgramPitchName(kList, 0, -1, text); }, kRefused},
        {"getProgramPitchName(null)",
         [&] { return units->getProgramPitchName(kList, 0, 36, nullptr); }, kRefused},
        {"hasProgramPitchNames(other list)", [&] { return units->hasProgramPitchNames(7, 0); },
         kRefused},
        {"selectUnit(4)", [&] { return units->selectUnit(4); }, kRefused},
        {"getUnitByBus(audio out 3)",
         [&] {
             UnitID u = 0;
             return units->getUnitByBus(kAudio, kOutput, 3, 0, u);
         },
         kRefused},
        {"controller notify(null)",
         [&] { return p.instance->controllerConnection()->notify(nullptr); }, kRefused},
        {"processor notify(null)",
         [&] { return p.instance->componentConnection()->notify(nullptr); }, kRefused},
        {"connect(null)", [&] { return p.instance->controllerConnection()->connect(nullptr); },
         kRefused},
    });
    // The controller still answers a valid request.
    EXPECT_EQ(c->getParameterInfo(140, info), kResultOk);
    // Parameter 4 was given +inf above and must have been clamped to the top of the range, so it
    // reads 1.0 and not infinity.
    EXPECT_EQ(c->getParamNormalized(4), 1.0);
}

TEST(Boundary, EditorViewRefusesNullArguments)
{
    auto p = LoadedPlugin::open();
    ASSERT_TRUE(p.instance);
    IEditController* c = p.instance->controller();
    // A null or unknown view type must give no view rather than crash; only the editor type is
    // expected to yield one.
    EXPECT_EQ(c->createView(nullptr), nullptr);
    EXPECT_EQ(c->createView("no such view"), nullptr);
    // owned() adopts the reference createView returns, so the view is released when the test ends.
    IPtr<IPlugView> view = owned(c->createView(ViewType::kEditor));
    ASSERT_TRUE(view);
    // A plausible rect, also passed as a non-null but wrong parent pointer in the unknown-platform
    // case.
    ViewRect rect{0, 0, 100, 100};
    runCases({
        {"isPlatformTypeSupported(null)", [&] { return view->isPlatformTypeSupported(nullptr); },
         kRefused},
        {"attached(null, null)", [&] { return view->attached(nullptr, nullptr); }, kRefused},
        {"attached(null parent, X11)",
         [&] { return view->attached(nullptr, kPlatformTypeX11EmbedWindowID); }, kRefused},
        {"attached(parent, unknown type)",
         [&] { return view->attached(&rect, "no such platform"); }, kRefused},
        {"getSize(null)", [&] { return view->getSize(nullptr); }, kRefused},
        {"onSize(null)", [&] { return view->onSize(nullptr); }, kRefused},
        {"checkSizeConstraint(null)", [&] { return view->checkSizeConstraint(nullptr); }, kRefused},
        {"removed() while not attached", [&] { return view->removed(); }, kRefused},
        {"onWheel(NaN)", [&] { return view->onWheel(float(kNaN)); }, kRefused},
        {"setFrame(null)", [&] { return view->setFrame(nullptr); }, {kResultOk, kResultTrue}},
    });
    // After all the refusals the view still reports its size, with kResultTrue as this plug-in's
    // answer.
    EXPECT_EQ(view->getSize(&rect), kResultTrue);
}

}  // namespace
}  // namespace bf::test
