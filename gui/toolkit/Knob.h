#pragma once
// Knobs: CKnobBase (mouse and wheel handling) and CAnimKnob (a filmstrip picture with one
// frame per position, frames stacked vertically).
//
// Dragging follows the editor's knob mode (VSTGUIEditorInterface::getKnobMode): linear mode
// changes the value by (range / knob range) per pixel moved right or up, Shift multiplies the
// pixel range by the zoom factor; the circular modes follow the angle around the centre.
//
// Thread: MT only.
#include "gui/toolkit/Control.h"
#include "gui/toolkit/Frame.h"

namespace bf {

class CKnobBase : public CControl
{
public:
    CKnobBase(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background);

    // Pixels of mouse travel for the whole range in linear mode [200].
    void setKnobRange(float range) { knobRange_ = range > 0 ? range : 200.f; }
    float getKnobRange() const { return knobRange_; }
    // Multiplier of the pixel range while Shift is held [1.5].
    void setZoomFactor(float factor) { zoomFactor_ = factor; }
    float getZoomFactor() const { return zoomFactor_; }
    // Angles in radians of the value 0 position and of the full sweep (circular modes).
    void setStartAngle(float angle) { startAngle_ = angle; }
    void setRangeAngle(float angle) { rangeAngle_ = angle; }

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;
    void onMouseWheelEvent(MouseWheelEvent& event) override;

protected:
    float valueFromAngle(const CPoint& where) const;
    // The bracket that the default mouse up and cancel end; subclasses with a mouse down of
    // their own begin it there.
    CDragGesture& dragGesture() { return gesture_; }

private:
    float knobRange_ = 200.f;
    float zoomFactor_ = 1.5f;
    float startAngle_;
    float rangeAngle_;
    // drag state
    CPoint firstPoint_;
    CPoint lastPoint_;
    float entryValue_ = 0;
    float coef_ = 0;
    float range_ = 0;
    CButtonState oldButtons_;
    int32_t mode_ = kLinearMode;
    CDragGesture gesture_;
};

class CAnimKnob : public CKnobBase
{
public:
    // The frame count is the picture height / the rectangle height.
    CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));
    CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, int32_t subPixmaps,
              CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void setNumSubPixmaps(int32_t count) { subPixmaps_ = count; }
    int32_t getNumSubPixmaps() const { return subPixmaps_; }
    void setHeightOfOneImage(CCoord height) { heightOfOneImage_ = height; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage_; }
    // Frames run from the last to the first.
    void setInverseBitmap(bool state) { inverse_ = state; }
    const CPoint& getOffset() const { return offset_; }

    // The frame shown for the current value: round(normalized × (frames − 1)).
    int32_t currentFrame() const;
    void draw(CDrawContext* context) override;

private:
    int32_t subPixmaps_ = 0;
    CCoord heightOfOneImage_ = 0;
    CPoint offset_;
    bool inverse_ = false;
};

}  // namespace bf
