#pragma once
// CPane: a picture that catches clicks above other views (modal panels, click-away areas).
// The value is the state: 0 = active (the pane takes clicks and wheel turns and reports a
// click with valueChanged), above 0 = inactive (mouse-disabled; clicks pass to the views
// below).
//
// Thread: MT only.
#include "gui/toolkit/Control.h"

namespace bf {

class CPane : public CControl
{
public:
    // No listener (the editor sets one), tag −1, `picture` drawn at source offset 0,0.
    CPane(const CRect& size, CBitmap* picture);

    // The rectangle the pane was made with.
    const CRect& getOriginalSize() const { return originalSize_; }

    CView* newCopy() const override;
    void draw(CDrawContext* context) override;
    void onMouseWheelEvent(MouseWheelEvent& event) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    // Mouse-enabled exactly when the value is 0.
    void setValue(float value) override;

private:
    CRect originalSize_;
};

}  // namespace bf
