/*
 * Supplies the processor-side defaults that an instrument inherits. The constructor fills
 * processSetup with a realtime, 32-bit, 44.1 kHz, 1024-sample set-up, so it is usable before the
 * host configures anything. The add* helpers create buses and append them to the Component's bus
 * lists, which setBusArrangements and getBusArrangement then read and change. setupProcessing
 * checks the sample size first and the rate and block size second, and replaces processSetup only
 * when both pass.
 */
#include "shell/AudioEffect.h"

#include <cmath>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace bf::vst {

// A NaN or infinite rate fails here, as do a rate of 0.0 and a block size of 0.
bool AudioEffect::isUsableSetup(const ProcessSetup& setup)
{
    return std::isfinite(setup.sampleRate) && setup.sampleRate > 0.0 &&
           setup.maxSamplesPerBlock > 0;
}

// These defaults pass both canProcessSampleSize and isUsableSetup.
AudioEffect::AudioEffect()
{
    processSetup.processMode = kRealtime;
    processSetup.symbolicSampleSize = kSample32;
    processSetup.maxSamplesPerBlock = 1024;
    processSetup.sampleRate = 44100.0;
}

AudioBus* AudioEffect::addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType,
                                      int32 flags)
{
    // IPtr(bus, false) adopts the reference that new created instead of adding one, so the list
    // holds the bus's only reference and the returned pointer lives as long as the list keeps it.
    auto* bus = new AudioBus(name, busType, flags, arr);
    audioOutputs.push_back(IPtr<Vst::Bus>(bus, false));
    return bus;
}

EventBus* AudioEffect::addEventInput(const TChar* name, int32 channels, BusType busType,
                                     int32 flags)
{
    auto* bus = new EventBus(name, busType, flags, channels);
    eventInputs.push_back(IPtr<Vst::Bus>(bus, false));
    return bus;
}

EventBus* AudioEffect::addEventOutput(const TChar* name, int32 channels, BusType busType,
                                      int32 flags)
{
    auto* bus = new EventBus(name, busType, flags, channels);
    eventOutputs.push_back(IPtr<Vst::Bus>(bus, false));
    return bus;
}

tresult PLUGIN_API AudioEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                   SpeakerArrangement* outputs, int32 numOuts)
{
    // All checks run before any bus changes, so a refused call leaves every arrangement as it was;
    // asking for 2 inputs on a component with no audio input buses gives kResultFalse.
    if (numIns < 0 || numOuts < 0)
        return kInvalidArgument;
    if (numIns > static_cast<int32>(audioInputs.size()) ||
        numOuts > static_cast<int32>(audioOutputs.size()))
        return kResultFalse;
    if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
        return kInvalidArgument;
    // Buses past numIns or numOuts keep their current arrangement.
    for (int32 i = 0; i < numIns; ++i)
        static_cast<AudioBus*>(audioInputs[i].get())->setArrangement(inputs[i]);
    for (int32 i = 0; i < numOuts; ++i)
        static_cast<AudioBus*>(audioOutputs[i].get())->setArrangement(outputs[i]);
    return kResultTrue;
}

tresult PLUGIN_API AudioEffect::getBusArrangement(BusDirection dir, int32 index,
                                                  SpeakerArrangement& arr)
{
    BusList* list = getBusList(kAudio, dir);
    if (!list || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    arr = static_cast<AudioBus*>(list->at(index).get())->getArrangement();
    return kResultTrue;
}

tresult PLUGIN_API AudioEffect::getControllerClassId(TUID classId)
{
    // A null classId is refused here, before the base class is called.
    if (!classId)
        return kInvalidArgument;
    return Component::getControllerClassId(classId);
}

tresult PLUGIN_API AudioEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API AudioEffect::setupProcessing(ProcessSetup& setup)
{
    // The sample size is checked first, so a 64-bit set-up gives kResultFalse even when its rate
    // is also bad; either failure leaves processSetup unchanged.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
        return kResultFalse;
    if (!isUsableSetup(setup))
        return kInvalidArgument;
    processSetup = setup;
    return kResultOk;
}

tresult PLUGIN_API AudioEffect::setProcessing(TBool)
{
    // Starting and stopping are both accepted without any change of state.
    return kResultOk;
}

}  // namespace bf::vst
