/*
 * Builds a minimal VST3 processor and controller pair, plus a factory that lists and creates them,
 * so the host library can be tested without the real bundle. The factory reports the processor at
 * index 0 and the controller at index 1, and createInstance picks the class by comparing the
 * requested cid with the two FUIDs. Processor and controller talk only through messages: connect
 * sends "hello", a "ping" to the processor yields "pong", and the controller turns the pong's
 * "half" into an edit of parameter 0 and answers "ack". Both sides read the same 8-byte state, a
 * raw double, and several lifecycle methods append to the one process-wide callLog().
 */
#include "FakePlugin.h"

#include "host/ComObject.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "public.sdk/source/vst/vstbus.h"
#include "public.sdk/source/vst/vstcomponent.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace bf::fake {
namespace {

// The factory reports these class ids and createInstance matches against them; the processor also
// names kControllerCid as its controller class in its constructor.
const FUID kProcessorCid(0x2C0B6A11, 0x5E7D4F08, 0x8A3C19D4, 0x6B0E7F21);
const FUID kControllerCid(0x7D14E3A9, 0x0C6B4A52, 0x91F8B7E3, 0x3A5D2C60);

// Entries from processor and controller go into the one shared log, so they interleave in call
// order.
void logCall(const std::string& what)
{
    callLog().push_back(what);
}

// The processor keeps one double, level_. Parameter 0 updates it in process(), process() fills
// every offered output channel with it, and getState/setState write and read it as 8 raw bytes.
class FakeProcessor : public Component, public IAudioProcessor
{
public:
    // A host that asks this component for its controller class id gets kControllerCid and can then
    // create the matching controller.
    FakeProcessor() { setControllerClass(kControllerCid); }

    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        const tresult result = Component::initialize(context);
        if (result != kResultOk)
            return result;
        // Buses are added only after the base initialize succeeds. The order of the push_back
        // calls fixes bus indices: output 0 is the default-active main stereo bus, output 1 an
        // inactive aux stereo bus, the event input has 16 channels and the event output 1.
        audioOutputs.push_back(
            owned(new AudioBus(u"Out 1", kMain, BusInfo::kDefaultActive, SpeakerArr::kStereo)));
        audioOutputs.push_back(owned(new AudioBus(u"Out 2", kAux, 0, SpeakerArr::kStereo)));
        eventInputs.push_back(
            owned(new EventBus(u"Events In", kMain, BusInfo::kDefaultActive, 16)));
        eventOutputs.push_back(
            owned(new EventBus(u"Events Out", kMain, BusInfo::kDefaultActive, 1)));
        return kResultOk;
    }

    tresult PLUGIN_API terminate() override
    {
        logCall("processor.terminate");
        return Component::terminate();
    }

    tresult PLUGIN_API setActive(TBool state) override
    {
        // The flag is logged as 1 or 0; for example, setActive(true) adds
        // "processor.setActive(1)".
        logCall(std::string("processor.setActive(") + (state ? "1" : "0") + ")");
        return Component::setActive(state);
    }

    tresult PLUGIN_API connect(IConnectionPoint* other) override
    {
        // The base call runs first and its result is returned unchanged; the hello below is
        // attempted whatever that result is.
        const tresult result = Component::connect(other);
        // Introduce ourselves, naming the host we were initialised by.
        if (IMessage* message = allocateMessage()) {
            // The name stays empty when the context offers no IHostApplication, so the "host"
            // attribute is then an empty string.
            String128 name = {};
            FUnknownPtr<IHostApplication> app(getHostContext());
            if (app)
                app->getName(name);
            message->setMessageID("hello");
            message->getAttributes()->setString("host", name);
            sendMessage(message);
            message->release();
        }
        return result;
    }

    tresult PLUGIN_API disconnect(IConnectionPoint* other) override
    {
        logCall("processor.disconnect");
        return Component::disconnect(other);
    }

    tresult PLUGIN_API notify(IMessage* message) override
    {
        // Anything other than "ping", including a null message, goes to the base class; only ping
        // is answered here.
        if (message == nullptr || std::strcmp(message->getMessageID(), "ping") != 0)
            return Component::notify(message);
        // A ping without "n" leaves n at 0, so the reply carries n = 1 and half = 0.0. With n = 4
        // it carries n = 5 and half = 2.0.
        int64 n = 0;
        message->getAttributes()->getInt("n", n);
        IMessage* reply = allocateMessage();
        // If no message can be allocated, the ping is refused with kResultFalse and nothing is
        // sent.
        if (reply == nullptr)
            return kResultFalse;
        reply->setMessageID("pong");
        IAttributeList* a = reply->getAttributes();
        // The reply sets one attribute of each IAttributeList kind: integer, float, string and a
        // fixed three-byte binary.
        const uint8 bytes[3] = {1, 2, 3};
        a->setInt("n", n + 1);
        a->setFloat("half", static_cast<double>(n) * 0.5);
        a->setString("text", u"pong");
        a->setBinary("bin", bytes, sizeof(bytes));
        // The caller of notify gets the result of sendMessage, not a fixed kResultOk.
        const tresult result = sendMessage(reply);
        reply->release();
        return result;
    }

    tresult PLUGIN_API getState(IBStream* state) override
    {
        int32 written = 0;
        // level_ is written as its 8 raw bytes in machine order; the controller's
        // setComponentState reads the same layout.
        return state->write(&level_, sizeof(level_), &written);
    }

    tresult PLUGIN_API setState(IBStream* state) override
    {
        double value = 0.0;
        int32 read = 0;
        // A short read, fewer than sizeof(double) bytes, is refused and leaves level_ unchanged.
        if (state->read(&value, sizeof(value), &read) != kResultOk || read != sizeof(value))
            return kResultFalse;
        level_ = value;
        return kResultOk;
    }

    // IAudioProcessor
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement*, int32 numIns,
                                          SpeakerArrangement* outputs, int32 numOuts) override
    {
        // No inputs and one or two outputs are accepted, each of them stereo. numOuts = 2 with two
        // kStereo entries gives kResultTrue, while numOuts = 3, any input or a mono output gives
        // kResultFalse. The arrangement is only checked, never stored.
        if (numIns != 0 || numOuts < 1 || numOuts > 2)
            return kResultFalse;
        for (int32 i = 0; i < numOuts; ++i) {
            if (outputs[i] != SpeakerArr::kStereo)
                return kResultFalse;
        }
        return kResultTrue;
    }
    tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index,
                                         SpeakerArrangement& arr) override
    {
        // Only output buses 0 and 1 have an arrangement, always stereo, matching the two buses
        // added in initialize.
        if (dir != kOutput || index < 0 || index > 1)
            return kInvalidArgument;
        arr = SpeakerArr::kStereo;
        return kResultOk;
    }
    tresult PLUGIN_API canProcessSampleSize(int32 size) override
    {
        // Only 32-bit float processing is offered.
        return size == kSample32 ? kResultTrue : kResultFalse;
    }
    uint32 PLUGIN_API getLatencySamples() override { return 0; }
    // The setup is not stored; process() relies only on numSamples and the buffers each call
    // passes.
    tresult PLUGIN_API setupProcessing(ProcessSetup&) override { return kResultOk; }
    tresult PLUGIN_API setProcessing(TBool state) override
    {
        logCall(std::string("processor.setProcessing(") + (state ? "1" : "0") + ")");
        return kResultOk;
    }
    uint32 PLUGIN_API getTailSamples() override { return 0; }

    tresult PLUGIN_API process(ProcessData& data) override
    {
        // For each queue only the last point counts, so the value at the end of the block is the
        // one applied and echoed. Null queues and queues whose last point cannot be read are
        // skipped.
        if (IParameterChanges* in = data.inputParameterChanges) {
            for (int32 i = 0; i < in->getParameterCount(); ++i) {
                IParamValueQueue* q = in->getParameterData(i);
                int32 offset = 0;
                ParamValue value = 0.0;
                if (q == nullptr || q->getPoint(q->getPointCount() - 1, offset, value) != kResultOk)
                    continue;
                // Only parameter 0 drives level_; changes to every other id are still echoed.
                if (q->getParameterId() == 0)
                    level_ = value;
                if (data.outputParameterChanges) {
                    int32 index = 0;
                    // Each echoed change goes to the output queue for the same id, at the same
                    // sample offset.
                    if (IParamValueQueue* out = data.outputParameterChanges->addParameterData(
                            q->getParameterId(), index))
                        out->addPoint(offset, value, index);
                }
            }
        }
        // Events are echoed only when the host supplies both lists, and only note-ons pass; all
        // other event types are dropped.
        if (data.inputEvents != nullptr && data.outputEvents != nullptr) {
            Event e{};
            for (int32 i = 0; i < data.inputEvents->getEventCount(); ++i) {
                if (data.inputEvents->getEvent(i, e) == kResultOk && e.type == Event::kNoteOnEvent)
                    data.outputEvents->addEvent(e);
            }
        }
        // Every channel of every bus the host passes is filled with level_ for numSamples samples,
        // whatever the bus count. With level_ at 0.25 and numSamples 64, each channel gets 64
        // copies of 0.25f.
        for (int32 b = 0; b < data.numOutputs; ++b) {
            for (int32 ch = 0; ch < data.outputs[b].numChannels; ++ch) {
                float* out = data.outputs[b].channelBuffers32[ch];
                for (int32 s = 0; s < data.numSamples; ++s)
                    out[s] = static_cast<float>(level_);
            }
        }
        return kResultOk;
    }

    // queryInterface adds IAudioProcessor to what Component already answers, and reference
    // counting is left to Component.
    OBJ_METHODS(FakeProcessor, Component)
    DEFINE_INTERFACES
    DEF_INTERFACE(IAudioProcessor)
    END_DEFINE_INTERFACES(Component)
    REFCOUNT_METHODS(Component)

private:
    // Written by process() from parameter 0 and by setState; read by process() and getState. It
    // starts at 0.0, so the outputs stay silent until parameter 0 changes.
    double level_ = 0.0;
};

// The controller has one automatable parameter, id 0 "Level", set from the component state or from
// the processor's pong.
class FakeController : public EditController
{
public:
    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        const tresult result = EditController::initialize(context);
        // The parameter is registered only when the base initialize succeeds; its default
        // normalized value is 0.0.
        if (result == kResultOk)
            parameters.addParameter(u"Level", nullptr, 0, 0.0, ParameterInfo::kCanAutomate, 0);
        return result;
    }

    tresult PLUGIN_API terminate() override
    {
        logCall("controller.terminate");
        return EditController::terminate();
    }

    tresult PLUGIN_API setComponentState(IBStream* state) override
    {
        double value = 0.0;
        int32 read = 0;
        // A short read is refused and leaves the parameter as it was; otherwise the raw double
        // becomes parameter 0's normalized value.
        if (state->read(&value, sizeof(value), &read) != kResultOk || read != sizeof(value))
            return kResultFalse;
        return setParamNormalized(0, value);
    }

    tresult PLUGIN_API notify(IMessage* message) override
    {
        // Only "pong" is handled here; other ids and null go to EditController.
        if (message == nullptr || std::strcmp(message->getMessageID(), "pong") != 0)
            return EditController::notify(message);
        double half = 0.0;
        // A pong without "half" edits the parameter to 0.0.
        message->getAttributes()->getFloat("half", half);
        // The begin/perform/end triple reports the change to the host's component handler as one
        // complete edit gesture.
        beginEdit(0);
        performEdit(0, half);
        endEdit(0);
        IMessage* ack = allocateMessage();
        if (ack == nullptr)
            return kResultFalse;
        ack->setMessageID("ack");
        sendMessage(ack);  // the processor ignores it; only the host's log matters
        ack->release();
        return kResultOk;
    }
};

// The class info is fixed: index 0 is the processor and index 1 the controller, both with many
// instances and version 1.0.0.
class FakeFactory final : public host::ComObject<IPluginFactory2>
{
public:
    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override
    {
        // Null info is refused; otherwise only the vendor and the unicode flag are filled in, with
        // empty URL and email.
        if (info == nullptr)
            return kInvalidArgument;
        *info = PFactoryInfo(kVendor, "", "", PFactoryInfo::kUnicode);
        return kResultOk;
    }
    int32 PLUGIN_API countClasses() override { return 2; }
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override
    {
        // The narrow info is derived from getClassInfo2, so both share one set of index checks; an
        // index outside 0..1 gives kInvalidArgument.
        PClassInfo2 full;
        if (info == nullptr || getClassInfo2(index, &full) != kResultOk)
            return kInvalidArgument;
        *info = PClassInfo(full.cid, full.cardinality, full.category, full.name);
        return kResultOk;
    }
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override
    {
        if (info == nullptr || index < 0 || index > 1)
            return kInvalidArgument;
        if (index == 0)
            *info = PClassInfo2(kProcessorCid, PClassInfo::kManyInstances, kVstAudioEffectClass,
                                kProcessorName, 0, "Instrument|Drum", "", "1.0.0", "VST 3.7");
        else
            *info = PClassInfo2(kControllerCid, PClassInfo::kManyInstances,
                                kVstComponentControllerClass, kControllerName, 0, "", "", "1.0.0",
                                "VST 3.7");
        return kResultOk;
    }
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override
    {
        FUnknown* made = nullptr;
        // The cid picks the class, and the static_cast picks which FUnknown base to use, since
        // both classes inherit FUnknown through more than one interface.
        if (FUnknownPrivate::iidEqual(cid, kProcessorCid.toTUID()))
            made = static_cast<IComponent*>(new FakeProcessor());
        else if (FUnknownPrivate::iidEqual(cid, kControllerCid.toTUID()))
            made = static_cast<IEditController*>(new FakeController());
        // An unknown cid creates nothing: *obj is cleared and kResultFalse is returned.
        if (made == nullptr) {
            *obj = nullptr;
            return kResultFalse;
        }
        // queryInterface adds the caller's reference and release drops the one the new object
        // started with. On success the caller holds the only reference; for an iid the class does
        // not support, the object is destroyed.
        const tresult result = made->queryInterface(iid, obj);
        made->release();
        return result;
    }
};

}  // namespace

// Each call returns a separate new factory object.
IPluginFactory* PLUGIN_API makeFactory()
{
    return new FakeFactory();
}

std::vector<std::string>& callLog()
{
    // A function-local static, created on first use and shared by every object here in the
    // process. Nothing in this file removes entries, so tests must clear it themselves.
    static std::vector<std::string> log;
    return log;
}

}  // namespace bf::fake
