#pragma once
// The VST3 audio processor: buses, block processing and messages, translated onto the
// plug-in core. Requests from the message thread ("setparam", "setmessage", "senddat",
// "reqpitchnames") travel to the core through a lock-free queue that the audio thread
// drains at the start of each block, or that the message thread drains itself while the
// host is not processing. Notifications the core raises travel back through a second queue
// that is sent as messages whenever the message thread enters the processor.
#include "engine/MessageQueue.h"
#include "engine/NoteEvent.h"
#include "engine/Plug.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "shell/AudioEffect.h"
#include "shell/CoreAccess.h"
#include "shell/ParamReports.h"
#include "shell/ValueSnapshot.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace bf {

class CVst3Plugin : public vst::AudioEffect,
                    public Steinberg::Vst::IProcessContextRequirements,
                    public CPlug
{
public:
    static constexpr int32_t kOutputBuses = 8;
    static constexpr int32_t kMidiOutCapacity = 1024;
    // Milliseconds without a process call after which the host counts as not processing.
    static constexpr uint32_t kIdleAfterMs = 100;

    CVst3Plugin();
    ~CVst3Plugin() override;

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API terminate() SMTG_OVERRIDE;

    // IAudioProcessor
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup)
        SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) SMTG_OVERRIDE;

    // IComponent
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) SMTG_OVERRIDE;

    // IConnectionPoint
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) SMTG_OVERRIDE;

    // ComponentBase
    Steinberg::tresult receiveText(const char* text) SMTG_OVERRIDE;

    // IProcessContextRequirements
    Steinberg::uint32 PLUGIN_API getProcessContextRequirements() SMTG_OVERRIDE { return 0; }

    // The core's outgoing notifications: queued by whichever thread owns the core.
    void sendToEditor(int32_t index, float value) override;
    void sendParamToEditor(int32_t id, float value) override;
    void sendDataToEditor(int32_t index, const uint8_t* bytes, int32_t size) override;
    void sendValuesUpdate() override;
    void sendMidiOut(const NoteEvent& e) override;
    // A kit load finished: its outcome and the new kit's pieces are queued for the controller.
    void kitSwapped(const PreparedKit& kit, bool adopted) override;

    using CPlug::notify;
    using CPlug::process;

    bool hostIsAuWrapper() const { return m_hostIsAuWrapper; }
    int32_t processMode() const { return m_processMode; }

    OBJ_METHODS(CVst3Plugin, vst::AudioEffect)
    DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IProcessContextRequirements)
    END_DEFINE_INTERFACES(vst::AudioEffect)
    REFCOUNT_METHODS(vst::AudioEffect)

private:
    enum RequestKind : uint16_t
    {
        kRequestSetParam = 1,
        kRequestCommand,
        kRequestData,
        kRequestPitchNames,
        kRequestChunk,
        kRequestSeed,
    };
    enum NoticeKind : uint16_t
    {
        kNoticeToEditor = 1,
        kNoticeParam,
        kNoticeData,
        kNoticeValues,
        kNoticePitchNames,
        kNoticeKit,
    };

    // RT (or MT while it owns the core)
    void applyRequests();
    void queuePitchNames();
    // MT while it owns the core, during set-up or while inactive.
    void announceKitPieces();
    void readTimeInfo(const Steinberg::Vst::ProcessContext* context);
    void readParameterChanges(Steinberg::Vst::IParameterChanges* changes);
    void readEvents(Steinberg::Vst::IEventList* events);
    void writeMidiOut(Steinberg::Vst::IEventList* events);
    void publishValues();
    // A value from outside (host or "setparam") was applied: report it back if the core kept
    // another one, or if an earlier report could still overwrite it at the controller.
    void confirmParameter(int32_t id, float sent);
    // MT
    void queueRequest(uint16_t kind, int32_t index, float value, const void* bytes = nullptr,
                      uint32_t size = 0);
    void serviceMessageThread();
    // Waits until every request queued so far has been applied and its values published.
    void waitForRequests();
    // Takes the core (waiting for a running block to end) and applies the queued requests.
    void applyRequestsHere();
    void sendNotices();
    void sendParamMessage(int32_t id, float value);
    // MT. Plays kit `name` from now on and tells the controller it is loading.
    void playKit(const std::string& name);
    // MT. Tells the controller which kit plays and what became of the last choice.
    void sendKitState(const std::string& playing, const std::string& missing, bool failed);
    // MT. Frees let-go kits, starts waiting loads and, while no block runs, swaps a ready kit in.
    void serviceKitLoads();
    bool hostIsProcessing() const;
    // Loads the kit for the rate of the last set-up and sends what follows a load.
    void prepareForProcessing();

    CoreAccess m_access;
    MessageQueue m_requests;
    MessageQueue m_notices;
    ParamReports m_reports;
    std::array<NoteEvent, kMidiOutCapacity> m_midiOut{};
    int32_t m_midiOutCount = 0;
    std::array<float*, 2 * kOutputBuses> m_outputs{};
    int32_t m_processMode = Steinberg::Vst::kRealtime;
    bool m_hostIsAuWrapper = false;
    bool m_active = false;          // MT
    bool m_setupPending = true;     // MT: set up (or created) since the last activation
    bool m_sendingNotices = false;  // MT: guards against re-entry through the peer
    std::string m_playingKit;       // MT: as last reported by a kit load
    ValueSnapshot m_snapshot;
    std::array<float, kNumParameters> m_published{};  // owner of the core
    uint64_t m_requestsApplied = 0;                   // owner of the core
    uint64_t m_requestsQueued = 0;                    // MT
    std::atomic<uint64_t> m_requestsPublished{0};
    std::atomic<uint32_t> m_lastProcessMs{0};
    std::atomic<bool> m_processedOnce{false};
};

}  // namespace bf
