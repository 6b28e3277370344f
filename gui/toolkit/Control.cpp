/*
 * Value handling and edit reporting of CControl, plus the drag bracket CDragGesture. setValue
 * stores without bounds; dragToNormalized and turnWheel clamp through bounceValue and report only
 * real changes. beginEdit and endEdit share the editing_ counter, so nested brackets reach the
 * listeners and the frame's editor once, and removal closes a bracket left open.
 */
#include "gui/toolkit/Control.h"

#include "gui/toolkit/Frame.h"

#include <algorithm>

namespace bf {

CControl::CControl(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background)
    : CView(size), listener_(listener), tag_(tag)
{
    if (background != nullptr)
        CView::setBackground(background);
}

void CControl::setValue(float value)
{
    value_ = value;
}

void CControl::setValueNormalized(float value)
{
    value = std::clamp(value, 0.f, 1.f);
    // Example: min 20, max 80 and 0.5 give 50.
    setValue(min_ + value * getRange());
}

float CControl::getValueNormalized() const
{
    const float range = getRange();
    // A zero range would divide by zero; such a control reads as 0.
    if (range == 0.f)
        return 0.f;
    return std::clamp((getValue() - min_) / range, 0.f, 1.f);
}

void CControl::dragToNormalized(float normalized)
{
    const float old = getValue();
    setValueNormalized(normalized);
    bounceValue();
    if (getValue() != old) {
        valueChanged();
        invalid();
    }
}

void CControl::turnWheel(MouseWheelEvent& event, double notches)
{
    float step = getWheelInc() * static_cast<float>(notches);
    // The step is in normalized units: 2 notches at an increment of 0.1 move 0.2 of the range,
    // 0.02 with Shift.
    if (event.modifiers & kZoomModifier)
        step *= 0.1f;
    const float old = getValue();
    setValueNormalized(getValueNormalized() + step);
    bounceValue();
    // Consumed even when the value sits at a bound and does not move.
    event.consumed = true;
    if (getValue() != old) {
        beginEdit();
        valueChanged();
        endEdit();
        invalid();
    }
}

void CControl::bounceValue()
{
    // Ordering the bounds lets a control whose min is above its max still clamp.
    const float lo = std::min(min_, max_);
    const float hi = std::max(min_, max_);
    value_ = std::clamp(value_, lo, hi);
}

bool CControl::checkDefaultValue(CButtonState buttons)
{
    // The modifiers must equal Control exactly; Control with Shift is not a reset.
    if (!buttons.isLeftButton() || buttons.getModifierState() != kDefaultValueModifier)
        return false;
    beginEdit();
    setValue(getDefaultValue());
    valueChanged();
    endEdit();
    invalid();
    return true;
}

void CControl::registerControlListener(IControlListener* listener)
{
    if (listener != nullptr &&
        std::find(subListeners_.begin(), subListeners_.end(), listener) == subListeners_.end())
        subListeners_.push_back(listener);
}

void CControl::unregisterControlListener(IControlListener* listener)
{
    subListeners_.erase(std::remove(subListeners_.begin(), subListeners_.end(), listener),
                        subListeners_.end());
}

void CControl::valueChanged()
{
    SharedPointer<CControl> keep(this);
    if (listener_ != nullptr)
        listener_->valueChanged(this);
    // A copy, so listeners that register or unregister during the call do not disturb the loop.
    const std::vector<IControlListener*> listeners = subListeners_;
    for (IControlListener* listener : listeners)
        listener->valueChanged(this);
}

void CControl::beginEdit()
{
    // Only the first of nested calls reports; later ones just count.
    if (editing_++ > 0)
        return;
    SharedPointer<CControl> keep(this);
    if (listener_ != nullptr)
        listener_->controlBeginEdit(this);
    const std::vector<IControlListener*> listeners = subListeners_;
    for (IControlListener* listener : listeners)
        listener->controlBeginEdit(this);
    // The editor is told after the listeners here and before them in endEdit, so the two brackets
    // nest.
    if (CFrame* frame = getFrame()) {
        if (VSTGUIEditorInterface* editor = frame->getEditor())
            editor->beginEdit(tag_);
    }
}

void CControl::endEdit()
{
    // An endEdit without an open bracket is ignored, which keeps the counter from going negative.
    if (editing_ == 0 || --editing_ > 0)
        return;
    SharedPointer<CControl> keep(this);
    if (CFrame* frame = getFrame()) {
        if (VSTGUIEditorInterface* editor = frame->getEditor())
            editor->endEdit(tag_);
    }
    if (listener_ != nullptr)
        listener_->controlEndEdit(this);
    const std::vector<IControlListener*> listeners = subListeners_;
    for (IControlListener* listener : listeners)
        listener->controlEndEdit(this);
}

bool CControl::isDirty() const
{
    return CView::isDirty() || oldValue_ != value_;
}

void CControl::setDirty(bool state)
{
    CView::setDirty(state);
    // Example: value 0.3 gives oldValue_ -1.3, so isDirty stays true until setDirty(false) copies
    // the value.
    oldValue_ = state ? -1.f - value_ : value_;
}

bool CControl::removed(CView* parent)
{
    // A gesture cut short by removal still ends, so the host sees a closed bracket.
    if (editing_ > 0) {
        // Whatever the nesting depth, a single endEdit now reaches zero and reports.
        editing_ = 1;
        endEdit();
    }
    return CView::removed(parent);
}

void CDragGesture::begin(CControl& control)
{
    control.beginEdit();
    // Recorded after beginEdit: the value a cancel puts back.
    startValue_ = control.getValue();
    active_ = true;
}

CMouseEventResult CDragGesture::end(CControl& control)
{
    if (!active_)
        return kMouseEventNotHandled;
    active_ = false;
    control.endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CDragGesture::cancel(CControl& control)
{
    if (!active_)
        return kMouseEventNotHandled;
    active_ = false;
    // A drag that never moved the value ends without a valueChanged.
    if (control.getValue() != startValue_) {
        control.setValue(startValue_);
        control.valueChanged();
        control.invalid();
    }
    control.endEdit();
    return kMouseEventHandled;
}

}  // namespace bf
