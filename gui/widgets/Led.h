#pragma once
// CLed: the editor's on/off button. A picture holds the off state in its upper half and the on
// state in its lower half. An owner button can create a row of child buttons and then acts as
// one control with several positions (a radio row): clicking child k gives the owner the value
// k / 128 (normalized mode: (k + 0.01) / number of children); clicking the owner itself
// lights the owner and reads 0.
//
// Children are separate views (the editor adds them with addChildrenTo); the owner keeps one
// reference to each and releases them when it is destroyed.
//
// Thread: MT only.
#include "gui/toolkit/Buttons.h"

#include <cstdint>
#include <vector>

namespace bf {

class CViewContainer;

class CLed : public COnOffButton
{
public:
    // An owner (or a single button when `slots` < 2). `slots`: children + 1; `rowAngle`:
    // direction of the row in degrees (0 to the right, 90 downwards); `rowGap`: pixels between
    // neighbours. With `noChildren` the children are not created (createChildren may follow).
    CLed(int32_t style, const CRect& size, IControlListener* listener, int32_t tag, CBitmap* image,
         int32_t slots = 1, int32_t rowAngle = 0, int32_t rowGap = 0, bool noChildren = false);
    // A child (made by its owner): number `index` (1-based) of `owner`'s row.
    CLed(const CRect& size, CBitmap* image, int32_t index, CLed* owner, int32_t ownerStyle);
    ~CLed() override;

    void setNormalized(bool state) { normalized = state; }
    // Index 0: this button, k: child k. The target draws `image` and gets its width × its
    // height / frames, keeping its top-left corner. A bad index is ignored.
    void setImage(int32_t index, CBitmap* image, int32_t frames);
    // Child k takes this button's rectangle moved by (dx, dy), as view size and mouseable area.
    void moveChild(int32_t k, CCoord dx, CCoord dy);
    // Adds every child to `container` (children are separate views) and marks it dirty.
    void addChildrenTo(CViewContainer* container);
    CLed* getChild(int32_t k) const;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    void setTransparency(bool state) override;
    // Single button: any value that reads as a note other than none (int(x × 128.01) ≠ 0)
    // switches it on. Row: the position int(x × 128.01) (normalized: int((x + 0.01) ×
    // children)) lights that child, 0 the owner.
    void setValue(float value) override;
    // Single button: 1 on, 0 off. Owner: 0 while the owner is lit, else the row's value.
    // Child: its own value / 127.99.
    float getValue() const override;

    // On the owner: child k was clicked.
    virtual void childSelected(int32_t k);
    // The state change of a left click (see the class comment).
    virtual void click();
    // Creates the row's children (once).
    virtual void createChildren();

    // Set by the editor after construction.
    int32_t style = 0;           // 2: the picture is drawn unchanged whatever the state
    bool handCursor = false;     // the hand cursor while the mouse is over the button
    bool holdUntilUp = false;    // the edit gesture lasts from mouse down to mouse up
    bool noEditGesture = false;  // no beginEdit/endEdit around clicks (an owner's counts for
                                 // its children too)
    bool drawable = true;

    // Row state (read only for the editor).
    bool normalized = false;
    bool on = false;
    float lastValue = -1.f;
    int32_t childCount = 0;
    std::vector<CLed*> children;
    CLed* parent = nullptr;
    int32_t childIndex = 0;
    int32_t rowAngle = 0;
    int32_t rowGap = 0;
    CButtonState buttonState;

private:
    bool isRowMember() const { return parent != nullptr || !children.empty(); }
    // Tells the listener (a single button or the owner) or the owner (a child).
    void notifySelection();
    bool withoutEditGesture() const;
    void showCursor(CCursorType type);
};

}  // namespace bf
