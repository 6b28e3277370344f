/*
 * Implements the host application object. getName converts the stored UTF-8 name to UTF-16,
 * createInstance builds host Message and AttributeList objects on request, and
 * isPlugInterfaceSupported checks the id against a fixed list.
 */
#include "host/HostContext.h"

#include "host/AttributeList.h"
#include "host/Message.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <algorithm>

using namespace Steinberg;

namespace bf::host {

HostContext::HostContext(std::string name) : name_(std::move(name)) {}

IPtr<HostContext> HostContext::make(std::string name)
{
    return owned(new HostContext(std::move(name)));
}

tresult PLUGIN_API HostContext::getName(Vst::String128 name)
{
    if (name == nullptr)
        return kInvalidArgument;
    const std::u16string text = toUtf16(name_);
    // String128 holds 128 units, so at most 127 are copied to leave room for the terminator; a
    // 200-unit name is cut to its first 127.
    const std::size_t n = std::min<std::size_t>(text.size(), 127);
    for (std::size_t i = 0; i < n; ++i)
        name[i] = text[i];
    name[n] = 0;
    return kResultOk;
}

tresult PLUGIN_API HostContext::createInstance(TUID cid, TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    *obj = nullptr;
    FUnknown* made = nullptr;
    if (FUnknownPrivate::iidEqual(cid, Vst::IMessage::iid.toTUID())) {
        made = new Message();
        ++messagesCreated_;
    } else if (FUnknownPrivate::iidEqual(cid, Vst::IAttributeList::iid.toTUID())) {
        made = new AttributeList();
    }
    if (made == nullptr)
        return kResultFalse;
    // queryInterface gives the caller its own reference, and release drops the one taken at
    // creation; when queryInterface fails, the object is freed and the caller gets kNoInterface.
    const tresult result = made->queryInterface(iid, obj);
    made->release();
    return result == kResultOk ? kResultOk : kNoInterface;
}

tresult PLUGIN_API HostContext::isPlugInterfaceSupported(const TUID iid)
{
    const bool supported = iidIs<Vst::IComponent>(iid) || iidIs<Vst::IAudioProcessor>(iid) ||
                           iidIs<Vst::IEditController>(iid) || iidIs<Vst::IConnectionPoint>(iid) ||
                           iidIs<Vst::IUnitInfo>(iid) || iidIs<Vst::IMidiMapping>(iid) ||
                           iidIs<Vst::IProcessContextRequirements>(iid);
    return supported ? kResultTrue : kResultFalse;
}

}  // namespace bf::host
