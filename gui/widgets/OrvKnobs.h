#pragma once
// The editor's knobs.
//
// COrvTextKnob: a knob that draws the page picture behind it, an optional overlay and a text
// (a fixed text or its value) with a bitmap font; or, with a step strip, one frame of the strip
// per step (the hit flashes). It drags linearly (right and up increase; 200 pixels for the
// whole range, × zoom factor with Shift), switches to a fine range of 5000 pixels for the rest
// of the gesture when a button or modifier changes mid-drag, and in selector mode advances by
// one step per click instead of dragging.
//
// CAnimKnobOrv: a filmstrip knob with a relative drag (each move adds its distance / 200, or
// / (200 × zoom factor) with Shift); a cancelled drag puts back the value of the click.
//
// Values are normalised 0..1 unless min and max are set otherwise.
// Thread: MT only.
#include "gui/toolkit/Knob.h"

#include <cstdint>

namespace bf {

class CBmpFont;

class COrvTextKnob : public CAnimKnob
{
public:
    // `background`: the picture behind the knob (the page picture; drawn with the knob's own
    // top-left as source offset); also decides the frame count like CAnimKnob's.
    COrvTextKnob(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background);

    // Selector mode: with `isStepped`, a click advances to the next of `count` steps.
    void setSteps(bool isStepped, int32_t count);
    // The font of the text (shared, owned by the editor); marks the knob dirty.
    void setFont(CBmpFont* font);
    // A fixed text shown instead of the value (at most 127 bytes are kept; null or "" shows
    // the value); marks the knob dirty.
    void setText(const char* newText);

    void draw(CDrawContext* context) override;
    void onMouseWheelEvent(MouseWheelEvent& event) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    // Caps the value at maxValue, then clamps it to min..max (NaN gives min).
    void setValue(float value) override;

    // Set by the editor after construction.
    bool altClick = false;  // selector mode: the last click had Alt held (read by the editor)
    bool stepped = false;
    int32_t steps = 0;
    CBmpFont* bmpFont = nullptr;
    SharedPointer<CBitmap> overlay;    // drawn over the background at source offset 0,0
    SharedPointer<CBitmap> stepStrip;  // replaces all other drawing when set
    int32_t stepHeight = 0;            // frame height in stepStrip, pixels
    bool showText = true;
    char text[128] = {};
    CPoint textOffset;          // of the text's start from the knob's top-left, pixels
    float sensitivity = 1.f;    // multiplier of the drag distance
    float maxValue = 1.f;       // setValue caps the value at this
    int32_t linkedIndex = -1;   // a control index the editor may attach
    bool wheelEnabled = false;  // the wheel is ignored (and swallowed) unless set
    int32_t cursorId = -1;      // CCursorType shown over the knob; 0 or less: none

private:
    // Tells the main listener only (sub-listeners are not told of drags and selector clicks).
    void tellListener();
    void showCursor(CCursorType type);

    CPoint firstPoint_;
    CPoint lastPoint_;
    float entryValue_ = 0;
    float range_ = 200;
    float coef_ = 0;
    CButtonState oldButtons_;
};

class CAnimKnobOrv : public CAnimKnob
{
public:
    // `subPixmaps` frames of `heightOfOneImage` pixels in `background`, read from `offset`.
    CAnimKnobOrv(const CRect& size, IControlListener* listener, int32_t tag, int32_t subPixmaps,
                 CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));

    // Only a click with the left button alone starts a drag; others pass on.
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;

private:
    CPoint lastPoint_;
};

}  // namespace bf
