#pragma once
// Sliders: a handle picture moving over an optional background picture. The handle travels
// between two positions given in the parent's coordinates (the top or left edge of the handle
// at either end).
//
// Style bits: kHorizontal/kVertical (set by the subclasses), and which end is the minimum:
// kLeft or kRight for horizontal sliders, kTop or kBottom for vertical ones.
//
// Modes: kFreeClickMode (default: the handle jumps to the click and follows the mouse),
// kTouchMode (only a click on the handle drags it), kRelativeTouchMode (a drag anywhere moves
// the handle by the mouse's travel). Shift divides the travel by the zoom factor.
//
// Thread: MT only.
#include "gui/toolkit/Control.h"

namespace bf {

enum CSliderStyle : int32_t
{
    kHorizontal = 1 << 0,
    kVertical = 1 << 1,
    kLeft = 1 << 2,
    kRight = 1 << 3,
    kTop = 1 << 4,
    kBottom = 1 << 5,
};

class CSliderBase : public CControl
{
public:
    enum Mode
    {
        kTouchMode,
        kRelativeTouchMode,
        kFreeClickMode,
    };

    CSliderBase(const CRect& size, IControlListener* listener, int32_t tag, int32_t minPos,
                int32_t maxPos, CBitmap* handle, CBitmap* background, const CPoint& offset,
                int32_t style);

    void setSliderMode(Mode mode) { mode_ = mode; }
    Mode getSliderMode() const { return mode_; }
    int32_t getStyle() const { return style_; }
    void setHandle(CBitmap* handle);
    CBitmap* getHandle() const { return handle_.get(); }
    void setZoomFactor(float factor) { zoomFactor_ = factor; }
    float getZoomFactor() const { return zoomFactor_; }
    const CPoint& getOffset() const { return offset_; }
    // The handle's rectangle for the current value, in the parent's coordinates.
    CRect handleRect() const;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;
    void onMouseWheelEvent(MouseWheelEvent& event) override;

protected:
    bool horizontal() const { return (style_ & kHorizontal) != 0; }
    // The end where the value is 0: the right (horizontal) or bottom (vertical) edge.
    bool minimumAtFarEnd() const;
    // Handle position along the travel (pixels from the minimum position) for a point.
    double travelOf(const CPoint& where) const;
    double handleLength() const;

private:
    SharedPointer<CBitmap> handle_;
    CPoint offset_;
    int32_t style_;
    double minPos_;  // handle travel relative to the view's top-left edge
    double maxPos_;
    Mode mode_ = kFreeClickMode;
    float zoomFactor_ = 10.f;
    // drag state
    CDragGesture gesture_;
    double grabOffset_ = 0;  // mouse position minus handle position at the click
    double lastTravel_ = 0;
    CButtonState oldButtons_;
};

class CVerticalSlider : public CSliderBase
{
public:
    CVerticalSlider(const CRect& size, IControlListener* listener, int32_t tag, int32_t minPos,
                    int32_t maxPos, CBitmap* handle, CBitmap* background,
                    const CPoint& offset = CPoint(0, 0), int32_t style = kBottom);
};

class CHorizontalSlider : public CSliderBase
{
public:
    CHorizontalSlider(const CRect& size, IControlListener* listener, int32_t tag, int32_t minPos,
                      int32_t maxPos, CBitmap* handle, CBitmap* background,
                      const CPoint& offset = CPoint(0, 0), int32_t style = kLeft);
};

}  // namespace bf
