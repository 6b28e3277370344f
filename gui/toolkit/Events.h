#pragma once
// Mouse, wheel and keyboard event types, mouse-handler results and cursor kinds.
// Thread: any (plain values).
#include "gui/toolkit/Geometry.h"

#include <cstdint>

namespace bf {

// Mouse buttons and modifier keys of an event.
enum CButton : int32_t
{
    kLButton = 1 << 1,
    kMButton = 1 << 2,
    kRButton = 1 << 3,
    kShift = 1 << 4,
    kControl = 1 << 5,
    kAlt = 1 << 6,
    kApple = 1 << 7,  // the "super"/command key
    kButton4 = 1 << 8,
    kButton5 = 1 << 9,
    kDoubleClick = 1 << 10,
};

class CButtonState
{
public:
    constexpr CButtonState(int32_t state = 0) : state_(state) {}

    constexpr int32_t operator()() const { return state_; }
    constexpr int32_t getButtonState() const
    {
        return state_ & (kLButton | kMButton | kRButton | kButton4 | kButton5);
    }
    constexpr int32_t getModifierState() const
    {
        return state_ & (kShift | kControl | kAlt | kApple);
    }
    constexpr bool isLeftButton() const { return (state_ & kLButton) != 0; }
    constexpr bool isRightButton() const { return (state_ & kRButton) != 0; }
    constexpr bool isDoubleClick() const { return (state_ & kDoubleClick) != 0; }
    constexpr int32_t operator&(int32_t mask) const { return state_ & mask; }
    CButtonState& operator|=(int32_t mask)
    {
        state_ |= mask;
        return *this;
    }
    constexpr bool operator==(const CButtonState& o) const { return state_ == o.state_; }
    constexpr bool operator!=(const CButtonState& o) const { return state_ != o.state_; }

private:
    int32_t state_;
};

// What a mouse handler did with an event.
enum CMouseEventResult
{
    // The view has no handler: the event goes on to the views below or the parent.
    kMouseEventNotImplemented = 0,
    // Handled; a mouse-down view also receives the following moves and the mouse up.
    kMouseEventHandled,
    // Not handled: passed on like kMouseEventNotImplemented.
    kMouseEventNotHandled,
    // A mouse down that needs no moves or mouse up afterwards.
    kMouseDownEventHandledButDontNeedMovedOrUpEvents,
    // A move after which the view wants no further moves of this gesture.
    kMouseMoveEventHandledButDontNeedMoreEvents,
};

// A wheel turn. Deltas are in wheel notches: deltaY > 0 is a turn up (away from the user),
// deltaX > 0 a turn to the left. mousePosition is in the coordinates of the receiving view's
// parent, like the point of a mouse handler. A handler that uses the event sets `consumed`,
// which stops it from going on to the parent views.
struct MouseWheelEvent
{
    CPoint mousePosition;
    double deltaX = 0;
    double deltaY = 0;
    CButtonState modifiers;
    bool consumed = false;
};

enum CCursorType
{
    kCursorDefault = 0,
    kCursorWait,
    kCursorHSize,
    kCursorVSize,
    kCursorSizeAll,
    kCursorNESWSize,
    kCursorNWSESize,
    kCursorCopy,
    kCursorNotAllowed,
    kCursorHand,
    kCursorIBeam,
};

// Keys without a character. The numbering follows the plug-in interface's virtual key codes so
// that keys the host forwards need no translation.
enum VirtualKey : uint8_t
{
    VKEY_BACK = 1,
    VKEY_TAB,
    VKEY_CLEAR,
    VKEY_RETURN,
    VKEY_PAUSE,
    VKEY_ESCAPE,
    VKEY_SPACE,
    VKEY_NEXT,
    VKEY_END,
    VKEY_HOME,
    VKEY_LEFT,
    VKEY_UP,
    VKEY_RIGHT,
    VKEY_DOWN,
    VKEY_PAGEUP,
    VKEY_PAGEDOWN,
    VKEY_SELECT,
    VKEY_PRINT,
    VKEY_ENTER,
    VKEY_SNAPSHOT,
    VKEY_INSERT,
    VKEY_DELETE,
};

enum KeyModifier : uint8_t
{
    MODIFIER_SHIFT = 1 << 0,
    MODIFIER_ALTERNATE = 1 << 1,
    MODIFIER_COMMAND = 1 << 2,  // the "super" key
    MODIFIER_CONTROL = 1 << 3,
};

// One key event: `character` is the Unicode code point of a printable key (0 otherwise),
// `virt` a VirtualKey (0 for printable keys), `modifier` a set of KeyModifier bits.
struct VstKeyCode
{
    int32_t character = 0;
    uint8_t virt = 0;
    uint8_t modifier = 0;
};

}  // namespace bf
