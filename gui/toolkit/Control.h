#pragma once
// CControl: a view with a value, a tag and a listener. Edits of the value by the user are
// bracketed by beginEdit/endEdit, which reach the listener (controlBeginEdit/controlEndEdit)
// and the frame's editor (with the tag), and reported by valueChanged.
//
// Thread: MT only.
#include "gui/toolkit/View.h"

#include <cstdint>
#include <vector>

namespace bf {

class CControl;

class IControlListener
{
public:
    virtual ~IControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
    virtual void controlBeginEdit(CControl* control) {}
    virtual void controlEndEdit(CControl* control) {}
};

class CControl : public CView
{
public:
    // Shift: fine adjustment while dragging or turning the wheel.
    static constexpr int32_t kZoomModifier = kShift;
    // Control + left click: back to the default value.
    static constexpr int32_t kDefaultValueModifier = kControl;

    CControl(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
             CBitmap* background = nullptr);

    // The value is stored as given; bounceValue() clamps it to min..max.
    virtual void setValue(float value);
    virtual float getValue() const { return value_; }
    // 0..1 over min..max (clamped).
    virtual void setValueNormalized(float value);
    virtual float getValueNormalized() const;
    void setMin(float value) { min_ = value; }
    float getMin() const { return min_; }
    void setMax(float value) { max_ = value; }
    float getMax() const { return max_; }
    float getRange() const { return max_ - min_; }
    void setDefaultValue(float value) { default_ = value; }
    float getDefaultValue() const { return default_; }
    // Value change per wheel notch.
    void setWheelInc(float value) { wheelInc_ = value; }
    float getWheelInc() const { return wheelInc_; }
    // Clamps the value to min..max.
    void bounceValue();
    // Control + left click sets the default value inside a gesture; true when it did.
    bool checkDefaultValue(CButtonState buttons);

    void setTag(int32_t tag) { tag_ = tag; }
    int32_t getTag() const { return tag_; }
    void setListener(IControlListener* listener) { listener_ = listener; }
    IControlListener* getListener() const { return listener_; }
    // Further listeners told of every valueChanged/beginEdit/endEdit after the main one.
    void registerControlListener(IControlListener* listener);
    void unregisterControlListener(IControlListener* listener);

    // Tells the listeners that the value changed.
    virtual void valueChanged();
    // Gesture brackets; nested calls count, the outermost pair is reported.
    virtual void beginEdit();
    virtual void endEdit();
    bool isEditing() const { return editing_ > 0; }

    // A control's own dirty state also follows its value.
    bool isDirty() const override;
    void setDirty(bool state = true) override;

    bool removed(CView* parent) override;

protected:
    // A drag moved the value to `normalized` (0..1 of the range): bounded, then the listeners
    // are told and the control redrawn when the value changed.
    void dragToNormalized(float normalized);
    // A wheel turn of `notches` (a tenth of the wheel increment each with the zoom modifier):
    // consumes the event, and a change is one edit of its own.
    void turnWheel(MouseWheelEvent& event, double notches);

    float value_ = 0.f;
    float oldValue_ = 1.f;
    float min_ = 0.f;
    float max_ = 1.f;
    float default_ = 0.5f;
    float wheelInc_ = 0.1f;

private:
    IControlListener* listener_;
    std::vector<IControlListener*> subListeners_;
    int32_t tag_;
    int32_t editing_ = 0;
};

// The edit bracket of a mouse drag: begun at mouse down, ended at mouse up, or cancelled,
// which puts back the value of the click. Knobs and sliders keep one each.
class CDragGesture
{
public:
    // beginEdit, and remember the control's value for a cancel.
    void begin(CControl& control);
    bool active() const { return active_; }
    // Mouse up: endEdit. kMouseEventNotHandled when no drag runs.
    CMouseEventResult end(CControl& control);
    // Cancel: the value of the click comes back (valueChanged and invalid when it differs),
    // then endEdit. kMouseEventNotHandled when no drag runs.
    CMouseEventResult cancel(CControl& control);

private:
    float startValue_ = 0;
    bool active_ = false;
};

}  // namespace bf
