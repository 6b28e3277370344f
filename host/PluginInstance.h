#pragma once
// One plug-in instance driven the way a DAW drives it: the component is created from a
// module's factory and initialised with the host context, its controller is created (or the
// component itself used when it is its own controller), given a ComponentHandler, connected to
// the component through two ConnectionRelays and handed the component state. The destructor
// winds everything down in the host's order: processing off, inactive, disconnect, terminate
// controller then component, release.
//
// Thread: message thread for everything here. Audio processing goes through a ProcessBlock
// (makeProcessBlock), which may run on another thread. The Module and the HostContext must
// outlive the instance; ProcessBlocks must not outlive it.
#include "host/ComponentHandler.h"
#include "host/ConnectionRelay.h"
#include "host/HostContext.h"
#include "host/Message.h"
#include "host/Module.h"
#include "host/ProcessBlock.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <memory>
#include <string>
#include <vector>

namespace bf::host {

class PluginInstance
{
public:
    enum class Direction
    {
        processorToController,
        controllerToProcessor,
    };

    // `classIndex` < 0 picks the first "Audio Module Class". Returns nullptr and sets `error`
    // when the class is missing, cannot be created or initialised, has no IAudioProcessor, or
    // its controller class cannot be created or initialised. A component without controller
    // class (and not its own controller) gives an instance without controller.
    static std::unique_ptr<PluginInstance> create(Module& module, HostContext& context,
                                                  std::string& error,
                                                  Steinberg::int32 classIndex = -1);
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    // Raw interfaces (no reference added); controller-side ones may be null.
    Steinberg::Vst::IComponent* component() const { return component_; }
    Steinberg::Vst::IAudioProcessor* processor() const { return processor_; }
    Steinberg::Vst::IEditController* controller() const { return controller_; }
    Steinberg::Vst::IConnectionPoint* componentConnection() const { return componentCP_; }
    Steinberg::Vst::IConnectionPoint* controllerConnection() const { return controllerCP_; }
    Steinberg::Vst::IMidiMapping* midiMapping() const { return midiMapping_; }
    Steinberg::Vst::IUnitInfo* unitInfo() const { return unitInfo_; }
    // Any interface of the controller or the component, e.g. IEditController2.
    template <class I>
    Steinberg::IPtr<I> queryController() const
    {
        return query<I>(controller_);
    }
    template <class I>
    Steinberg::IPtr<I> queryComponent() const
    {
        return query<I>(component_);
    }
    bool controllerIsComponent() const { return singleComponent_; }

    HostContext& context() const { return *context_; }
    ComponentHandler& handler() const { return *handler_; }
    const Steinberg::PClassInfo2& classInfo() const { return classInfo_; }

    // Messages between processor and controller. Each relay records what passes; forwarding
    // per direction can be switched off. relay() is null when the two are not connected.
    ConnectionRelay* relay(Direction direction) const;
    std::vector<MessageRecord> messages(Direction direction) const;
    void clearMessages();
    void setRelaying(Direction direction, bool on);

    // Builds a host message and calls the component's (or the controller's) notify directly,
    // as the other side would. Returns the receiver's result, kNoInterface when it has no
    // connection point.
    Steinberg::tresult sendToProcessor(const std::string& id, const AttributeMap& attributes = {});
    Steinberg::tresult sendToController(const std::string& id, const AttributeMap& attributes = {});

    // No inputs, `numStereoOutputs` stereo outputs.
    Steinberg::tresult setBusArrangements(Steinberg::int32 numStereoOutputs);
    // activateBus(true) on every bus flagged kDefaultActive, as hosts do after creation.
    void activateDefaultBuses();
    Steinberg::tresult setupProcessing(double sampleRate, Steinberg::int32 maxBlock,
                                       Steinberg::int32 processMode = Steinberg::Vst::kRealtime,
                                       Steinberg::int32 sampleSize = Steinberg::Vst::kSample32);
    Steinberg::tresult setActive(bool on);
    Steinberg::tresult setProcessing(bool on);
    bool isActive() const { return active_; }
    bool isProcessing() const { return processing_; }

    // Component state through a memory stream. setState also hands the same bytes to the
    // controller's setComponentState when `alsoController` is set (a project load).
    Steinberg::tresult getState(Bytes& out);
    Steinberg::tresult setState(const Bytes& state, bool alsoController = true);
    // getState -> controller setComponentState, as done after connecting.
    Steinberg::tresult transferComponentState();
    Steinberg::tresult getControllerState(Bytes& out);
    Steinberg::tresult setControllerState(const Bytes& state);

    // A ProcessBlock bound to this instance's processor.
    std::unique_ptr<ProcessBlock> makeProcessBlock(const ProcessConfig& config = {}) const;

private:
    PluginInstance() = default;
    bool build(Module& module, Steinberg::int32 classIndex, std::string& error);
    bool createController(Module& module, std::string& error);
    void connect();
    void disconnect();

    template <class I>
    static Steinberg::IPtr<I> query(Steinberg::FUnknown* from)
    {
        if (from == nullptr)
            return nullptr;
        void* obj = nullptr;
        if (from->queryInterface(I::iid, &obj) != Steinberg::kResultOk || obj == nullptr)
            return nullptr;
        return Steinberg::owned(static_cast<I*>(obj));
    }

    Steinberg::IPtr<HostContext> context_;
    Steinberg::IPtr<ComponentHandler> handler_;
    Steinberg::PClassInfo2 classInfo_{};

    Steinberg::IPtr<Steinberg::Vst::IComponent> component_;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processor_;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller_;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> componentCP_;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> controllerCP_;
    Steinberg::IPtr<Steinberg::Vst::IMidiMapping> midiMapping_;
    Steinberg::IPtr<Steinberg::Vst::IUnitInfo> unitInfo_;
    Steinberg::IPtr<ConnectionRelay> toController_;  // carries the component's messages
    Steinberg::IPtr<ConnectionRelay> toProcessor_;   // carries the controller's messages

    bool singleComponent_ = false;
    bool componentInitialized_ = false;
    bool controllerInitialized_ = false;
    bool active_ = false;
    bool processing_ = false;
};

}  // namespace bf::host
