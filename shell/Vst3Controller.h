#pragma once
// The VST3 edit controller: publishes the parameter list and maps MIDI controllers onto
// the controller-emulation ids. Thread: message thread.
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace bf {

class CVst3Controller : public Steinberg::Vst::EditControllerEx1,
                        public Steinberg::Vst::IMidiMapping
{
public:
    CVst3Controller() = default;

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) SMTG_OVERRIDE;

    // IMidiMapping
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(
        Steinberg::int32 busIndex, Steinberg::int16 channel,
        Steinberg::Vst::CtrlNumber midiControllerNumber, Steinberg::Vst::ParamID& id) SMTG_OVERRIDE;

    bool hostIsAuWrapper() const { return m_hostIsAuWrapper; }

    OBJ_METHODS(CVst3Controller, Steinberg::Vst::EditControllerEx1)
    DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IMidiMapping)
    END_DEFINE_INTERFACES(Steinberg::Vst::EditControllerEx1)
    REFCOUNT_METHODS(Steinberg::Vst::EditControllerEx1)

private:
    bool m_hostIsAuWrapper = false;
};

}  // namespace bf
