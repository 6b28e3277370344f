#pragma once
// The host side of the controller's callbacks: IComponentHandler, IComponentHandler2,
// IUnitHandler and IUnitHandler2. It answers kResultOk and records each call so tests can see
// what a controller reported. Thread: message thread (recording is locked, so reading the log
// from another thread is safe too).
#include "host/ComObject.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <mutex>
#include <string>
#include <vector>

namespace bf::host {

struct HandlerCall
{
    enum class Kind
    {
        beginEdit,
        performEdit,
        endEdit,
        restartComponent,
        setDirty,
        requestOpenEditor,
        startGroupEdit,
        finishGroupEdit,
        notifyUnitSelection,
        notifyProgramListChange,
        notifyUnitByBusChange,
    };
    Kind kind;
    Steinberg::Vst::ParamID paramId = 0;  // beginEdit, performEdit, endEdit
    double value = 0.0;                   // performEdit: normalised value 0..1
    Steinberg::int32 flags = 0;           // restartComponent flags; setDirty state
    Steinberg::int32 listOrUnitId = 0;    // notifyProgramListChange list, notifyUnitSelection unit
    Steinberg::int32 programIndex = 0;    // notifyProgramListChange
    std::string text = {};                // requestOpenEditor view name
};

class ComponentHandler final
    : public ComObject<Steinberg::Vst::IComponentHandler, Steinberg::Vst::IComponentHandler2,
                       Steinberg::Vst::IUnitHandler, Steinberg::Vst::IUnitHandler2>
{
public:
    static Steinberg::IPtr<ComponentHandler> make();

    // IComponentHandler
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;
    // IComponentHandler2
    Steinberg::tresult PLUGIN_API setDirty(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API requestOpenEditor(Steinberg::FIDString name) override;
    Steinberg::tresult PLUGIN_API startGroupEdit() override;
    Steinberg::tresult PLUGIN_API finishGroupEdit() override;
    // IUnitHandler, IUnitHandler2
    Steinberg::tresult PLUGIN_API notifyUnitSelection(Steinberg::Vst::UnitID unitId) override;
    Steinberg::tresult PLUGIN_API notifyProgramListChange(Steinberg::Vst::ProgramListID listId,
                                                          Steinberg::int32 programIndex) override;
    Steinberg::tresult PLUGIN_API notifyUnitByBusChange() override;

    // The recorded calls, oldest first.
    std::vector<HandlerCall> calls() const;
    int count(HandlerCall::Kind kind) const;
    void clear();

private:
    void record(HandlerCall call);

    mutable std::mutex mutex_;
    std::vector<HandlerCall> calls_;
};

}  // namespace bf::host
