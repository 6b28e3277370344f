#include "shell/Vst3Controller.h"

#include "engine/ParameterTable.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "shell/ParameterIds.h"
#include "shell/PluginIds.h"

#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace bf {

tresult PLUGIN_API CVst3Controller::initialize(FUnknown* context)
{
    const tresult result = EditControllerEx1::initialize(context);
    if (result != kResultOk)
        return result;

    if (FUnknownPtr<IHostApplication> app(context); app) {
        String128 name{};
        if (app->getName(name) == kResultOk) {
            char ascii[128] = {};
            UString(name, 128).toAscii(ascii, sizeof ascii);
            m_hostIsAuWrapper = std::strcmp(ascii, kAuWrapperHostName) == 0;
        }
    }

    const uint32_t total = m_hostIsAuWrapper ? kAuWrapperParameterCount : kHostParameterCount;
    parameters.init(static_cast<int32>(total));
    String128 title{};
    for (int32_t id = 0; id < kNumParameters; ++id) {
        const ParameterDef& def = kParameterTable[id];
        UString(title, 128).fromAscii(def.name);
        parameters.addParameter(title, nullptr, 0, def.defaultValue, ParameterInfo::kCanAutomate,
                                static_cast<ParamID>(id), 0, nullptr);
    }
    const int32 placeholderFlags = m_hostIsAuWrapper ? ParameterInfo::kIsReadOnly : 0;
    for (uint32_t id = kNumParameters; id < total; ++id)
        parameters.addParameter(STR16("message"), nullptr, 0, 0.0, placeholderFlags,
                                static_cast<ParamID>(id), 0, nullptr);
    return result;
}

tresult PLUGIN_API CVst3Controller::getMidiControllerAssignment(int32, int16 channel,
                                                                CtrlNumber number, ParamID& id)
{
    id =
        controllerParameterId(static_cast<uint32_t>(channel) & 0x0F, static_cast<uint32_t>(number));
    return kResultTrue;
}

}  // namespace bf
