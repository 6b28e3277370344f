// The Win32 backend's input: mouse, wheel and key messages to the frame's entry points.
#include "gui/toolkit/win32/Win32Frame.h"
#include "gui/toolkit/win32/Win32Keyboard.h"

#include <windowsx.h>

namespace bf {

namespace {

// Shift and Control come from the message's key state. Alt and the Windows keys have no MK_ flag,
// so they are read with GetKeyState, whose high bit (0x8000) means held. Either Windows key sets
// kApple.
int32_t modifiersOf(WPARAM keys)
{
    int32_t m = 0;
    if (keys & MK_SHIFT)
        m |= kShift;
    if (keys & MK_CONTROL)
        m |= kControl;
    if (::GetKeyState(VK_MENU) & 0x8000)
        m |= kAlt;
    if ((::GetKeyState(VK_LWIN) | ::GetKeyState(VK_RWIN)) & 0x8000)
        m |= kApple;
    return m;
}

// Maps the MK_ flags of a message's key state to the toolkit's button bits; the two X buttons
// become kButton4 and kButton5.
int32_t buttonsOf(WPARAM keys)
{
    int32_t b = 0;
    if (keys & MK_LBUTTON)
        b |= kLButton;
    if (keys & MK_MBUTTON)
        b |= kMButton;
    if (keys & MK_RBUTTON)
        b |= kRButton;
    if (keys & MK_XBUTTON1)
        b |= kButton4;
    if (keys & MK_XBUTTON2)
        b |= kButton5;
    return b;
}

// Tests whether any button is still held after an up or when capture is lost.
constexpr int32_t kAnyButton = kLButton | kMButton | kRButton | kButton4 | kButton5;

// The button a button message is about.
int32_t buttonOfMessage(UINT message, WPARAM wParam)
{
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            return kLButton;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
            return kMButton;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
            return kRButton;
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
        case WM_XBUTTONDBLCLK:
            // X button messages name their button in the high word of wParam; any value other than
            // XBUTTON1 is taken as kButton5.
            return GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? kButton4 : kButton5;
        default:
            return 0;
    }
}

}  // namespace

bool Win32Frame::handleMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_XBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_XBUTTONDBLCLK: {
            // GET_X_LPARAM keeps the sign, so while the window holds capture, points left of or
            // above it come out negative.
            const CPoint where(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            lastPosition_ = where;
            const WPARAM keys = GET_KEYSTATE_WPARAM(wParam);
            // lastButtons_ keeps every button now held, while the callback gets only this
            // message's button plus the modifiers.
            lastButtons_ = buttonsOf(keys);
            int32_t buttons = buttonOfMessage(message, wParam) | modifiersOf(keys);
            // A second quick click arrives as a DBLCLK message instead of a down, and is reported
            // as a down with kDoubleClick added.
            if (message == WM_LBUTTONDBLCLK || message == WM_MBUTTONDBLCLK ||
                message == WM_RBUTTONDBLCLK || message == WM_XBUTTONDBLCLK)
                buttons |= kDoubleClick;
            if (::GetFocus() != window_)
                ::SetFocus(window_);
            // Capture keeps move and up messages coming after the pointer leaves the window
            // mid-gesture.
            if (::GetCapture() != window_)
                ::SetCapture(window_);
            callback_->platformOnMouseDown(where, buttons);
            return true;
        }
        case WM_LBUTTONUP:
        case WM_MBUTTONUP:
        case WM_RBUTTONUP:
        case WM_XBUTTONUP: {
            const CPoint where(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            lastPosition_ = where;
            const WPARAM keys = GET_KEYSTATE_WPARAM(wParam);
            lastButtons_ = buttonsOf(keys);
            // A copy of the shared flag is held across the callback, because the callback may
            // destroy the frame; after that, only this copy shows it.
            auto alive = alive_;
            callback_->platformOnMouseUp(where,
                                         buttonOfMessage(message, wParam) | modifiersOf(keys));
            // Capture goes only when the last held button is up; releasing left while right is
            // held keeps it. releasingCapture_ marks the WM_CAPTURECHANGED that ReleaseCapture
            // sends, so it is not taken for a cancel.
            if (*alive && (lastButtons_ & kAnyButton) == 0 && window_ != nullptr &&
                ::GetCapture() == window_) {
                releasingCapture_ = true;
                ::ReleaseCapture();
                releasingCapture_ = false;
            }
            return true;
        }
        case WM_MOUSEMOVE: {
            const CPoint where(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            lastPosition_ = where;
            lastButtons_ = buttonsOf(wParam);
            // TrackMouseEvent arms one WM_MOUSELEAVE. Each leave clears the flag, so the next move
            // arms it again, and a failed call leaves it false to be retried.
            if (!trackingLeave_) {
                TRACKMOUSEEVENT track{};
                track.cbSize = sizeof track;
                track.dwFlags = TME_LEAVE;
                track.hwndTrack = window_;
                trackingLeave_ = ::TrackMouseEvent(&track) != FALSE;
            }
            callback_->platformOnMouseMoved(where, lastButtons_ | modifiersOf(wParam));
            return true;
        }
        case WM_MOUSELEAVE:
            trackingLeave_ = false;
            // WM_MOUSELEAVE carries no key state, so only the Alt and Windows bits from
            // GetKeyState come through, together with the buttons from the last move.
            callback_->platformOnMouseExited(lastButtons_ | modifiersOf(0));
            return true;
        case WM_CAPTURECHANGED:
            // Another window took the mouse in the middle of a gesture (not our own release,
            // nor the system drag we started).
            if (!releasingCapture_ && !dragging_ && reinterpret_cast<HWND>(lParam) != window_ &&
                (lastButtons_ & kAnyButton) != 0) {
                // Clearing the buttons stops any later capture change from sending a second cancel
                // before the next press.
                lastButtons_ = 0;
                callback_->platformOnMouseCancel();
            }
            return true;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL: {
            // The point is in screen coordinates.
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::ScreenToClient(window_, &p);
            // WHEEL_DELTA is 120 per notch, so a delta of 240 gives 2.0 and a fine-grained wheel's
            // 30 gives 0.25.
            const double notches =
                static_cast<double>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
            // Vertical: positive is away from the user (up). Horizontal: positive is to the
            // right, the toolkit's deltaX is positive to the left.
            const double dx = message == WM_MOUSEHWHEEL ? -notches : 0;
            const double dy = message == WM_MOUSEWHEEL ? notches : 0;
            const CButtonState modifiers = modifiersOf(GET_KEYSTATE_WPARAM(wParam));
            // Unused turns go on to the parent (DefWindowProc passes them up).
            return callback_->platformOnMouseWheel(CPoint(p.x, p.y), dx, dy, modifiers);
        }
        default:
            return false;
    }
}

bool Win32Frame::handleKey(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP: {
            const bool down = message == WM_KEYDOWN;
            const auto virtualKey = static_cast<uint32_t>(wParam);
            // Bit 24 of lParam marks an extended key, which turns Return into the keypad Enter.
            const bool extended = (lParam & (1 << 24)) != 0;
            VstKeyCode key;
            if (win32::translateVirtualKey(virtualKey, extended, win32::currentKeyModifiers(),
                                           key)) {
                if (down)
                    dropNextChar_ = true;  // its WM_CHAR (Return, Tab...) is the same key
                return down ? callback_->platformOnKeyDown(key) : callback_->platformOnKeyUp(key);
            }
            // Other downs stay unhandled, and the stale drop flag is cleared so that their WM_CHAR
            // is not lost.
            if (down) {
                dropNextChar_ = false;
                return false;  // the character comes with WM_CHAR
            }
            // A key up of a printable key: the character its down produced.
            auto it = charOfKey_.find(virtualKey);
            if (it == charOfKey_.end())
                return false;
            key = VstKeyCode();
            key.character = it->second;
            key.modifier = win32::currentKeyModifiers();
            // Erased so that each recorded character yields a single key up.
            charOfKey_.erase(it);
            return callback_->platformOnKeyUp(key);
        }
        case WM_CHAR: {
            const auto unit = static_cast<wchar_t>(wParam);
            // Drops the WM_CHAR that follows a key already reported by its virtual key, such as
            // the carriage return of Return.
            if (dropNextChar_) {
                dropNextChar_ = false;
                return true;
            }
            uint32_t codePoint = unit;
            // A high surrogate is held until its low half arrives, and nothing is reported for it.
            if (unit >= 0xd800 && unit <= 0xdbff) {
                highSurrogate_ = unit;
                return true;
            }
            if (unit >= 0xdc00 && unit <= 0xdfff) {
                if (highSurrogate_ == 0)
                    return true;
                // For example, 0xd83d followed by 0xde00 gives 0x10000 + (0x3d << 10) + 0x200 =
                // 0x1f600.
                codePoint = 0x10000 + ((static_cast<uint32_t>(highSurrogate_) - 0xd800) << 10) +
                            (unit - 0xdc00);
            }
            // Cleared for any other unit too, so a high half not followed by a low one is dropped.
            highSurrogate_ = 0;
            VstKeyCode key;
            if (!win32::translateCharacter(codePoint, win32::currentKeyModifiers(), key))
                return false;
            // Remember it for the key up, by the virtual key of the scan code.
            const UINT scan = (static_cast<UINT>(lParam) >> 16) & 0xff;
            const UINT virtualKey = ::MapVirtualKeyW(scan, MAPVK_VSC_TO_VK);
            // Zero means the scan code has no mapping, and then no key up is reported for this
            // character.
            if (virtualKey != 0)
                charOfKey_[virtualKey] = key.character;
            return callback_->platformOnKeyDown(key);
        }
        default:
            return false;
    }
}

}  // namespace bf
