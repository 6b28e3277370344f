/*
 * Builds and tears down one VST 3 plug-in instance. create() makes an empty instance and build()
 * chooses the class, creates and initialises the component, takes its IAudioProcessor, then runs
 * createController, connect, transferComponentState and activateDefaultBuses in that order. Each
 * completed stage sets a flag (componentInitialized_, controllerInitialized_, active_,
 * processing_) that the destructor reads, so it undoes only what was reached. The two
 * ConnectionRelays sit between the component's and the controller's connection points, and the
 * message methods read or steer them. State calls wrap byte vectors in MemoryStreams, and
 * makeProcessBlock hands the raw processor to a ProcessBlock.
 */
#include "host/PluginInstance.h"

#include "public.sdk/source/common/memorystream.h"

#include <cstring>

using namespace Steinberg;

namespace bf::host {
namespace {

// Category that module.findClass matches when create is called with a negative class index.
constexpr const char* kAudioModuleClass = "Audio Module Class";

// True when every byte of the id is zero. getControllerClassId can succeed with such an id, and
// createController treats it as "no separate controller".
bool isNullId(const TUID id)
{
    for (std::size_t i = 0; i < sizeof(TUID); ++i) {
        if (id[i] != 0)
            return false;
    }
    return true;
}

Bytes streamBytes(MemoryStream& stream)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(stream.getData());
    const auto size = static_cast<std::size_t>(stream.getSize());
    // A stream with no buffer gives an empty vector instead of a copy from a null pointer.
    return data ? Bytes(data, data + size) : Bytes();
}

tresult notifyWith(Vst::IConnectionPoint* target, const std::string& id,
                   const AttributeMap& attributes)
{
    if (target == nullptr)
        return kNoInterface;
    // The message is held by this IPtr, so its reference is dropped once notify returns. A
    // receiver that wants to keep the message must add its own reference.
    IPtr<Message> message = owned(new Message(id, attributes));
    return target->notify(message);
}

}  // namespace

std::unique_ptr<PluginInstance> PluginInstance::create(Module& module, HostContext& context,
                                                       std::string& error, int32 classIndex)
{
    // Cleared first, so a caller sees an empty string on success.
    error.clear();
    std::unique_ptr<PluginInstance> instance(new PluginInstance());
    // The context and the handler are set before build, because initialize and setComponentHandler
    // need them.
    instance->context_ = &context;
    instance->handler_ = ComponentHandler::make();
    // On failure the destructor undoes whatever part was built.
    if (!instance->build(module, classIndex, error))
        return nullptr;
    return instance;
}

bool PluginInstance::build(Module& module, int32 classIndex, std::string& error)
{
    IPluginFactory* factory = module.factory();
    if (factory == nullptr) {
        error = "module has no factory";
        return false;
    }
    // A negative index means the first class of the category. Otherwise the index counts over
    // module.classes(): with three classes, classIndex 2 picks all[2]; with two classes it fails.
    if (classIndex < 0) {
        const auto found = module.findClass(kAudioModuleClass);
        if (!found) {
            error = "module has no \"Audio Module Class\" class";
            return false;
        }
        classInfo_ = *found;
    } else {
        const auto all = module.classes();
        if (classIndex >= static_cast<int32>(all.size())) {
            error = "module has no class " + std::to_string(classIndex);
            return false;
        }
        classInfo_ = all[static_cast<std::size_t>(classIndex)];
    }

    void* obj = nullptr;
    // createInstance hands over one reference, which owned() adopts. A kResultOk with a null
    // object also counts as a failure.
    if (factory->createInstance(classInfo_.cid, Vst::IComponent::iid, &obj) != kResultOk ||
        obj == nullptr) {
        error = std::string("factory cannot create component \"") + classInfo_.name + "\"";
        return false;
    }
    component_ = owned(static_cast<Vst::IComponent*>(obj));
    // If initialize fails, componentInitialized_ stays false, so the destructor releases the
    // component without calling terminate.
    if (component_->initialize(context_->unknown()) != kResultOk) {
        error = "component initialize failed";
        return false;
    }
    componentInitialized_ = true;
    // query takes a reference of its own, so processor_ and component_ are released separately.
    processor_ = query<Vst::IAudioProcessor>(component_);
    if (!processor_) {
        error = "component has no IAudioProcessor";
        return false;
    }
    if (!createController(module, error))
        return false;
    connect();
    transferComponentState();
    activateDefaultBuses();
    return true;
}

bool PluginInstance::createController(Module& module, std::string& error)
{
    // A component that is its own controller is not created or initialised a second time.
    // controllerInitialized_ stays false, so terminate runs only once, on the component.
    if (auto self = query<Vst::IEditController>(component_)) {
        controller_ = self;
        singleComponent_ = true;
    } else {
        TUID controllerId = {};
        // No controller class, or an all-zero id, is not an error. The instance then has no
        // controller, and every later controller step is skipped.
        if (component_->getControllerClassId(controllerId) != kResultOk || isNullId(controllerId))
            return true;
        void* obj = nullptr;
        if (module.factory()->createInstance(controllerId, Vst::IEditController::iid, &obj) !=
                kResultOk ||
            obj == nullptr) {
            error = "factory cannot create the component's controller";
            return false;
        }
        controller_ = owned(static_cast<Vst::IEditController*>(obj));
        if (controller_->initialize(context_->unknown()) != kResultOk) {
            // controller_ is cleared before the failure is reported, so the instance does not keep
            // a controller that failed initialisation.
            controller_ = nullptr;
            error = "controller initialize failed";
            return false;
        }
        controllerInitialized_ = true;
    }
    // Both kinds of controller get the handler. IMidiMapping and IUnitInfo are optional and stay
    // null when the controller lacks them.
    controller_->setComponentHandler(handler_);
    midiMapping_ = query<Vst::IMidiMapping>(controller_);
    unitInfo_ = query<Vst::IUnitInfo>(controller_);
    return true;
}

void PluginInstance::connect()
{
    // The component's connection point is kept even for a single component, so sendToController
    // can fall back to it.
    componentCP_ = query<Vst::IConnectionPoint>(component_);
    if (singleComponent_ || !controller_)
        return;
    controllerCP_ = query<Vst::IConnectionPoint>(controller_);
    if (!componentCP_ || !controllerCP_)
        return;
    // Relays are made only for a separate controller when both sides have connection points. A
    // relay whose connect fails is dropped, so relay() returns null for that direction and
    // disconnect skips it.
    toController_ = ConnectionRelay::make(componentCP_);
    toProcessor_ = ConnectionRelay::make(controllerCP_);
    // Each relay connects its source to itself; the source then talks to the relay as its peer.
    if (toController_->connect(controllerCP_) != kResultOk)
        toController_ = nullptr;
    if (toProcessor_->connect(componentCP_) != kResultOk)
        toProcessor_ = nullptr;
}

void PluginInstance::disconnect()
{
    // Only relays that connected are disconnected. The destructor calls this before either side is
    // terminated.
    if (toController_)
        toController_->disconnect(controllerCP_);
    if (toProcessor_)
        toProcessor_->disconnect(componentCP_);
}

PluginInstance::~PluginInstance()
{
    // Teardown runs in reverse: processing off, then inactive, then disconnect, then terminate the
    // controller before the component. Each step runs only if its flag shows it was reached.
    if (processing_ && processor_)
        processor_->setProcessing(false);
    if (active_ && component_)
        component_->setActive(false);
    disconnect();
    if (controllerInitialized_)
        controller_->terminate();
    if (componentInitialized_)
        component_->terminate();
    // The explicit resets fix the release order: relays and optional interfaces first, the
    // component last. handler_ and context_ are left to member destruction.
    toController_ = nullptr;
    toProcessor_ = nullptr;
    unitInfo_ = nullptr;
    midiMapping_ = nullptr;
    controllerCP_ = nullptr;
    componentCP_ = nullptr;
    controller_ = nullptr;
    processor_ = nullptr;
    component_ = nullptr;
}

ConnectionRelay* PluginInstance::relay(Direction direction) const
{
    // processorToController maps to toController_, which carries the component's messages; the
    // other direction maps to toProcessor_.
    return direction == Direction::processorToController ? toController_.get() : toProcessor_.get();
}

std::vector<MessageRecord> PluginInstance::messages(Direction direction) const
{
    const ConnectionRelay* r = relay(direction);
    // Returns a copy of the relay's log, or an empty vector when that direction has no relay.
    return r ? r->log() : std::vector<MessageRecord>();
}

void PluginInstance::clearMessages()
{
    if (toController_)
        toController_->clearLog();
    if (toProcessor_)
        toProcessor_->clearLog();
}

void PluginInstance::setRelaying(Direction direction, bool on)
{
    if (ConnectionRelay* r = relay(direction))
        r->setForwarding(on);
}

tresult PluginInstance::sendToProcessor(const std::string& id, const AttributeMap& attributes)
{
    // Calls the component's own connection point directly, not through a relay.
    return notifyWith(componentCP_, id, attributes);
}

tresult PluginInstance::sendToController(const std::string& id, const AttributeMap& attributes)
{
    IPtr<Vst::IConnectionPoint> target = controllerCP_;
    // A single component never sets controllerCP_. Its controller side is the component itself, so
    // the component's point receives the message.
    if (!target && singleComponent_)
        target = componentCP_;
    return notifyWith(target, id, attributes);
}

tresult PluginInstance::setBusArrangements(int32 numStereoOutputs)
{
    // A negative count is rejected before any allocation. Zero passes a null array with count 0; 2
    // passes two kStereo arrangements.
    if (numStereoOutputs < 0)
        return kInvalidArgument;
    std::vector<Vst::SpeakerArrangement> outputs(static_cast<std::size_t>(numStereoOutputs),
                                                 Vst::SpeakerArr::kStereo);
    return processor_->setBusArrangements(nullptr, 0, outputs.empty() ? nullptr : outputs.data(),
                                          numStereoOutputs);
}

void PluginInstance::activateDefaultBuses()
{
    // Walks audio then event buses, inputs then outputs. A bus whose getBusInfo fails is left as
    // it is.
    for (const Vst::MediaType type : {Vst::kAudio, Vst::kEvent}) {
        for (const Vst::BusDirection dir : {Vst::kInput, Vst::kOutput}) {
            const int32 count = component_->getBusCount(type, dir);
            for (int32 i = 0; i < count; ++i) {
                Vst::BusInfo info{};
                if (component_->getBusInfo(type, dir, i, info) == kResultOk &&
                    (info.flags & Vst::BusInfo::kDefaultActive) != 0)
                    component_->activateBus(type, dir, i, true);
            }
        }
    }
}

tresult PluginInstance::setupProcessing(double sampleRate, int32 maxBlock, int32 processMode,
                                        int32 sampleSize)
{
    Vst::ProcessSetup setup{};
    setup.processMode = processMode;
    setup.symbolicSampleSize = sampleSize;
    setup.maxSamplesPerBlock = maxBlock;
    setup.sampleRate = sampleRate;
    return processor_->setupProcessing(setup);
}

tresult PluginInstance::setActive(bool on)
{
    const tresult result = component_->setActive(on);
    // active_ follows only a successful call, so the destructor deactivates only what the plug-in
    // accepted.
    if (result == kResultOk)
        active_ = on;
    return result;
}

tresult PluginInstance::setProcessing(bool on)
{
    // Any other result leaves processing_ unchanged. The destructor reads that flag.
    const tresult result = processor_->setProcessing(on);
    // kNotImplemented is a valid answer: the plug-in does not care about the call.
    if (result == kResultOk || result == kNotImplemented)
        processing_ = on;
    return result;
}

tresult PluginInstance::getState(Bytes& out)
{
    // Cleared first, so any failure leaves `out` empty.
    out.clear();
    IPtr<MemoryStream> stream = owned(new MemoryStream());
    const tresult result = component_->getState(stream);
    if (result == kResultOk)
        out = streamBytes(*stream);
    return result;
}

tresult PluginInstance::setState(const Bytes& state, bool alsoController)
{
    // MemoryStream only reads from memory it does not own.
    auto* memory = const_cast<std::uint8_t*>(state.data());
    IPtr<MemoryStream> stream = owned(new MemoryStream(memory, static_cast<TSize>(state.size())));
    const tresult result = component_->setState(stream);
    // The controller gets the bytes only after the component accepted them, and only when asked
    // and a controller exists.
    if (result != kResultOk || !alsoController || !controller_)
        return result;
    // The component's setState moved the read position. Rewinding gives the controller the same
    // bytes from the start.
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    return controller_->setComponentState(stream);
}

tresult PluginInstance::transferComponentState()
{
    // Gives the controller what the component would save. With no controller this returns
    // kNoInterface; a single component gets its own state through setComponentState.
    if (!controller_)
        return kNoInterface;
    IPtr<MemoryStream> stream = owned(new MemoryStream());
    const tresult result = component_->getState(stream);
    if (result != kResultOk)
        return result;
    // getState leaves the position after the written bytes, so the stream is rewound before the
    // controller reads it.
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    return controller_->setComponentState(stream);
}

tresult PluginInstance::getControllerState(Bytes& out)
{
    out.clear();
    // Without a controller, `out` stays empty and kNoInterface is returned.
    if (!controller_)
        return kNoInterface;
    IPtr<MemoryStream> stream = owned(new MemoryStream());
    const tresult result = controller_->getState(stream);
    if (result == kResultOk)
        out = streamBytes(*stream);
    return result;
}

tresult PluginInstance::setControllerState(const Bytes& state)
{
    if (!controller_)
        return kNoInterface;
    auto* memory = const_cast<std::uint8_t*>(state.data());
    IPtr<MemoryStream> stream = owned(new MemoryStream(memory, static_cast<TSize>(state.size())));
    return controller_->setState(stream);
}

std::unique_ptr<ProcessBlock> PluginInstance::makeProcessBlock(const ProcessConfig& config) const
{
    // The ProcessBlock receives the raw processor pointer and must not outlive this instance.
    return std::make_unique<ProcessBlock>(processor_, config);
}

}  // namespace bf::host
