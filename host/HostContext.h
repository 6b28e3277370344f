#pragma once
// The host context handed to IPluginBase::initialize: IHostApplication (name, message and
// attribute-list factory) and IPlugInterfaceSupport. Thread: any.
#include "host/ComObject.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstpluginterfacesupport.h"

#include <atomic>
#include <string>

namespace bf::host {

inline constexpr const char* kDefaultHostName = "Boomforge Host";

class HostContext final
    : public ComObject<Steinberg::Vst::IHostApplication, Steinberg::Vst::IPlugInterfaceSupport>
{
public:
    explicit HostContext(std::string name = kDefaultHostName);

    // A new context with one reference owned by the returned pointer.
    static Steinberg::IPtr<HostContext> make(std::string name = kDefaultHostName);

    // IHostApplication. getName gives the name truncated to 127 UTF-16 units. createInstance
    // makes a Message for IMessage::iid and an AttributeList for IAttributeList::iid; other
    // class ids give kResultFalse and a null object.
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid,
                                                 void** obj) override;

    // IPlugInterfaceSupport: the plug-in interfaces this host calls (component, processor,
    // controller, connection point, unit info, MIDI mapping, process-context requirements).
    Steinberg::tresult PLUGIN_API isPlugInterfaceSupported(const Steinberg::TUID iid) override;

    // The context as the FUnknown passed to IPluginBase::initialize.
    Steinberg::FUnknown* unknown() { return static_cast<Steinberg::Vst::IHostApplication*>(this); }

    const std::string& name() const { return name_; }
    // Number of IMessage objects created so far.
    int messagesCreated() const { return messagesCreated_.load(); }

private:
    std::string name_;
    std::atomic<int> messagesCreated_{0};
};

}  // namespace bf::host
