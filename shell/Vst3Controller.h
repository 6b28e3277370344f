/*
 * Declares the controller that the host, the processor and the editors all talk to. The host uses
 * the SDK parameter, MIDI-mapping and unit interfaces, editors use IEditorController, and the
 * processor uses notify and outgoing messages. Three per-parameter arrays hold the core's values
 * and are kept in step by setParamNormalizedInternal. Flags set in initialize and by processor
 * messages decide whether a change is also sent to the processor. Host calls must come after
 * initialize, which builds the parameter list the other methods look up.
 */
#pragma once
// The VST3 edit controller: publishes the parameter list, maps MIDI controllers onto the
// controller-emulation ids, names the kit pieces for the host's drum editors, creates the
// editor and relays messages between the processor and every attached editor.
// Thread: message thread for everything.
#include "engine/ParameterTable.h"
#include "gui/EditorLink.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bf {

// Combines the SDK edit controller that has unit support with MIDI mapping for the host's
// controller assignment and the editors' controller interface.
class CVst3Controller : public Steinberg::Vst::EditControllerEx1,
                        public Steinberg::Vst::IMidiMapping,
                        public IEditorController
{
public:
    // The program list carrying the kit pieces' pitch names, compared as a 32-bit value.
    static constexpr Steinberg::Vst::ProgramListID kProgramListId =
        ('B' << 24) | ('F' << 16) | ('M' << 8) | 'P';

    CVst3Controller() = default;

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API terminate() SMTG_OVERRIDE;

    // IEditController
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) SMTG_OVERRIDE;
    // Both return kResultOk without touching the stream.
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getParameterInfo(
        Steinberg::int32 paramIndex, Steinberg::Vst::ParameterInfo& info) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API
    getParamStringByValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value,
                          Steinberg::Vst::String128 string) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API
    getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* string,
                          Steinberg::Vst::ParamValue& value) SMTG_OVERRIDE;
    // IEditController2
    Steinberg::tresult PLUGIN_API setKnobMode(Steinberg::Vst::KnobMode mode) SMTG_OVERRIDE;
    // Host entry point: it notifies the editors, then delegates to setParamNormalizedInternal.
    Steinberg::tresult PLUGIN_API
    setParamNormalized(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) SMTG_OVERRIDE;
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) SMTG_OVERRIDE;

    // IMidiMapping
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(
        Steinberg::int32 busIndex, Steinberg::int16 channel,
        Steinberg::Vst::CtrlNumber midiControllerNumber, Steinberg::Vst::ParamID& id) SMTG_OVERRIDE;

    // IUnitInfo
    Steinberg::int32 PLUGIN_API getUnitCount() SMTG_OVERRIDE { return 1; }
    Steinberg::tresult PLUGIN_API getUnitInfo(Steinberg::int32 unitIndex,
                                              Steinberg::Vst::UnitInfo& info) SMTG_OVERRIDE;
    // One unit and one program list, both fixed.
    Steinberg::int32 PLUGIN_API getProgramListCount() SMTG_OVERRIDE { return 1; }
    Steinberg::tresult PLUGIN_API getProgramListInfo(
        Steinberg::int32 listIndex, Steinberg::Vst::ProgramListInfo& info) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getProgramName(Steinberg::Vst::ProgramListID listId,
                                                 Steinberg::int32 programIndex,
                                                 Steinberg::Vst::String128 name) SMTG_OVERRIDE;
    // Program attributes are not offered.
    Steinberg::tresult PLUGIN_API getProgramInfo(Steinberg::Vst::ProgramListID, Steinberg::int32,
                                                 Steinberg::Vst::CString,
                                                 Steinberg::Vst::String128) SMTG_OVERRIDE
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API hasProgramPitchNames(Steinberg::Vst::ProgramListID listId,
                                                       Steinberg::int32 programIndex) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getProgramPitchName(Steinberg::Vst::ProgramListID listId,
                                                      Steinberg::int32 programIndex,
                                                      Steinberg::int16 midiPitch,
                                                      Steinberg::Vst::String128 name) SMTG_OVERRIDE;
    // Only unit 0 exists; selecting any other id fails.
    Steinberg::Vst::UnitID PLUGIN_API getSelectedUnit() SMTG_OVERRIDE { return 0; }
    Steinberg::tresult PLUGIN_API selectUnit(Steinberg::Vst::UnitID id) SMTG_OVERRIDE
    {
        return id == 0 ? Steinberg::kResultOk : Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType type,
                                               Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 busIndex, Steinberg::int32 channel,
                                               Steinberg::Vst::UnitID& unitId) SMTG_OVERRIDE;
    // Program data cannot be set per unit.
    Steinberg::tresult PLUGIN_API setUnitProgramData(Steinberg::int32, Steinberg::int32,
                                                     Steinberg::IBStream*) SMTG_OVERRIDE
    {
        return Steinberg::kResultFalse;
    }

    // IConnectionPoint
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) SMTG_OVERRIDE;

    // ComponentBase
    Steinberg::tresult receiveText(const char* text) SMTG_OVERRIDE;

    // IEditorController
    void sendData(int32_t index, const uint8_t* bytes, int32_t size) override;
    void sendCommand(int32_t index, float value) override;
    void sendParameter(int32_t id, float value) override;
    void setParameterNotify(int32_t id, float value) override;
    float getParameter(int32_t id) override;
    void getParameterDisplay(int32_t id, char* text, size_t size) override;
    void beginEdit(int32_t id) override;
    void endEdit(int32_t id) override;
    void sendSimpleMessage(const char* id) override;
    int32_t knobMode() override;
    void editorAttached(IEditorListener* editor) override;
    void editorRemoved(IEditorListener* editor) override;
    void editorIdle() override;
    // Remembered so that each editor attached afterwards restores its view.
    void setEditorViewSwitch(bool on) override { m_editorViewSwitch = on; }
    // Set in initialize from the host's name; it also fixes the parameter count.
    bool hostIsAuWrapper() const override { return m_hostIsAuWrapper; }
    using EditController::beginEdit;
    using EditController::editorAttached;
    using EditController::editorRemoved;
    using EditController::endEdit;

    // Stores the value, converts it, tells the host and every editor; sends "setparam" to the
    // processor when the value cannot reach it through process (processor inactive, or the
    // host is the AU wrapper) and echo is on.
    Steinberg::tresult setParamNormalizedInternal(Steinberg::Vst::ParamID id,
                                                  Steinberg::Vst::ParamValue value);

    // When false, process cannot carry parameter changes, so they go as messages.
    bool processorActive() const { return m_processorActive; }
    size_t editorCount() const { return m_editors.size(); }

    OBJ_METHODS(CVst3Controller, Steinberg::Vst::EditControllerEx1)
    DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IMidiMapping)
    END_DEFINE_INTERFACES(Steinberg::Vst::EditControllerEx1)
    REFCOUNT_METHODS(Steinberg::Vst::EditControllerEx1)

    void chooseKit(const std::string& name) override;
    // Returned by value; editors read it after kitStatusChanged.
    KitStatus kitStatus() const override { return m_kit; }
    // Hands out the pending missing kit once; later calls return empty until a new one is
    // reported.
    std::string takeMissingKit() override;

private:
    // A "kitstate" message: the status, and a missing kit to tell the user of.
    void readKitState(Steinberg::Vst::IAttributeList* attrs);

    // One kit piece's host pitch name. The piece (0..16) and the note (0..127) are checked on
    // receipt, and the name is zero terminated.
    struct PitchName
    {
        int32_t piece;
        int32_t note;
        char name[111];
    };

    void readPitchNames(int64_t count, const uint8_t* bytes, uint32_t size);
    void programListChanged();
    int32_t currentPieceNote(int32_t piece) const;
    void applyParameterValues(const float* values, int32_t count);

    // Normalised values as last stored, indexed by parameter id; the Map1 entries give each
    // piece's note.
    std::array<float, kNumParameters> m_rawValues{};
    // Each raw value after convertParameterValue, updated together with it.
    std::array<float, kNumParameters> m_convertedValues{};
    std::array<float, kNumParameters> m_programValues{};  // the store setComponentState reads into
    // Not owned: editors add and remove themselves, and attachment order is kept.
    std::vector<IEditorListener*> m_editors;
    // The playing kit plus the loading and failure flags, taken from the project state and then
    // from kitstate messages.
    KitStatus m_kit;
    std::string m_missingKit;       // not yet shown
    std::string m_missingReported;  // the last one reported, so it is shown once
    std::vector<PitchName> m_pitchNames;
    bool m_hostIsAuWrapper = false;
    // Starts false, so until the processor reports itself active, every echoed change is sent as a
    // message.
    bool m_processorActive = false;
    // Cleared only by EchoOff while values from the processor or from saved state are applied.
    bool m_echo = true;
    // Passed to the view factory; it becomes false after the first view is made.
    bool m_firstEditor = true;
    // Set by editors through setEditorViewSwitch and read when another editor attaches.
    bool m_editorViewSwitch = false;
};

}  // namespace bf
