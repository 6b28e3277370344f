#pragma once
// The audio-processor half of a VST3 component: bus management, processing set-up and
// the IAudioProcessor defaults that an instrument inherits. Derived classes implement
// process(). Thread: as the VST3 rules say (setup calls on the message thread while
// inactive, process on the audio thread).
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "public.sdk/source/vst/vstbus.h"
#include "public.sdk/source/vst/vstcomponent.h"

namespace bf::vst {

class AudioEffect : public Steinberg::Vst::Component, public Steinberg::Vst::IAudioProcessor
{
public:
    AudioEffect();

    Steinberg::Vst::AudioBus* addAudioOutput(const Steinberg::Vst::TChar* name,
                                             Steinberg::Vst::SpeakerArrangement arr,
                                             Steinberg::Vst::BusType busType,
                                             Steinberg::int32 flags);
    Steinberg::Vst::EventBus* addEventInput(const Steinberg::Vst::TChar* name,
                                            Steinberg::int32 channels,
                                            Steinberg::Vst::BusType busType,
                                            Steinberg::int32 flags);
    Steinberg::Vst::EventBus* addEventOutput(const Steinberg::Vst::TChar* name,
                                             Steinberg::int32 channels,
                                             Steinberg::Vst::BusType busType,
                                             Steinberg::int32 flags);

    // IComponent
    Steinberg::tresult PLUGIN_API getControllerClassId(Steinberg::TUID classId) SMTG_OVERRIDE;

    // IAudioProcessor
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API
    getBusArrangement(Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                      Steinberg::Vst::SpeakerArrangement& arr) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize)
        SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API getLatencySamples() SMTG_OVERRIDE { return 0; }
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup)
        SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API getTailSamples() SMTG_OVERRIDE { return Steinberg::Vst::kNoTail; }

    OBJ_METHODS(AudioEffect, Steinberg::Vst::Component)
    DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IAudioProcessor)
    END_DEFINE_INTERFACES(Steinberg::Vst::Component)
    REFCOUNT_METHODS(Steinberg::Vst::Component)

protected:
    // A set-up a processor can run with: 32-bit samples are checked separately; this asks
    // for a finite, positive rate and a positive block size.
    static bool isUsableSetup(const Steinberg::Vst::ProcessSetup& setup);

    Steinberg::Vst::ProcessSetup processSetup;
};

}  // namespace bf::vst
