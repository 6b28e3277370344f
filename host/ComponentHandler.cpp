/*
 * Records every handler call a plug-in makes as a HandlerCall, in arrival order, and answers
 * kResultOk to each. Recording and reading all take mutex_, so calls may arrive from any thread
 * while a reader takes a snapshot with calls() or a tally with count(). clear() empties the record
 * between checks.
 */
#include "host/ComponentHandler.h"

#include <algorithm>

using namespace Steinberg;

namespace bf::host {

using Kind = HandlerCall::Kind;

IPtr<ComponentHandler> ComponentHandler::make()
{
    // owned() takes over the new object's initial reference without adding one.
    return owned(new ComponentHandler());
}

void ComponentHandler::record(HandlerCall call)
{
    // Serialises appends from concurrent callers with the readers below.
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
}

tresult PLUGIN_API ComponentHandler::beginEdit(Vst::ParamID id)
{
    record({.kind = Kind::beginEdit, .paramId = id});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit(Vst::ParamID id, Vst::ParamValue value)
{
    record({.kind = Kind::performEdit, .paramId = id, .value = value});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit(Vst::ParamID id)
{
    record({.kind = Kind::endEdit, .paramId = id});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent(int32 flags)
{
    record({.kind = Kind::restartComponent, .flags = flags});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::setDirty(TBool state)
{
    // The TBool is kept in flags as 0 or 1.
    record({.kind = Kind::setDirty, .flags = state ? 1 : 0});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::requestOpenEditor(FIDString name)
{
    // A null name is recorded as empty text, so null and empty names look the same.
    record({.kind = Kind::requestOpenEditor, .text = name ? name : ""});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::startGroupEdit()
{
    record({.kind = Kind::startGroupEdit});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::finishGroupEdit()
{
    record({.kind = Kind::finishGroupEdit});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::notifyUnitSelection(Vst::UnitID unitId)
{
    record({.kind = Kind::notifyUnitSelection, .listOrUnitId = unitId});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::notifyProgramListChange(Vst::ProgramListID listId,
                                                             int32 programIndex)
{
    record({.kind = Kind::notifyProgramListChange,
            .listOrUnitId = listId,
            .programIndex = programIndex});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::notifyUnitByBusChange()
{
    record({.kind = Kind::notifyUnitByBusChange});
    return kResultOk;
}

std::vector<HandlerCall> ComponentHandler::calls() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy taken under the lock, so it stays readable while further calls are recorded.
    return calls_;
}

int ComponentHandler::count(Kind kind) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [kind](const HandlerCall& c) { return c.kind == kind; }));
}

void ComponentHandler::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

}  // namespace bf::host
