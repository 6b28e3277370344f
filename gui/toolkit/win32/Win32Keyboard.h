#pragma once
// Windows key messages to the toolkit's VstKeyCode. Keys without a character are taken from
// WM_KEYDOWN / WM_KEYUP (virtual-key codes); printable keys from WM_CHAR, which the host's
// message loop makes from the key down with the keyboard layout.
//
// Thread: any (plain functions).
#include "gui/toolkit/Events.h"

#include <cstdint>

namespace bf::win32 {

// The toolkit's modifier bits (KeyModifier) for the keys down in `isDown` (GetKeyState-like:
// true while the virtual key is held).
uint8_t keyModifiers(bool (*isDown)(int virtualKey));
// The same for the current thread's keyboard state.
uint8_t currentKeyModifiers();

// A key without a character (arrows, Return, Escape, Space...): true and `key` filled when
// `virtualKey` is one; `extended` is bit 24 of the message's lParam (the keypad's Enter).
bool translateVirtualKey(uint32_t virtualKey, bool extended, uint8_t modifiers, VstKeyCode& key);

// The printable character `codePoint` of a WM_CHAR (already joined from a surrogate pair).
// Control characters that Ctrl+letter makes (1..26) become the letter; other control
// characters are not keys of their own (Return, Tab, Backspace, Escape come as virtual keys).
bool translateCharacter(uint32_t codePoint, uint8_t modifiers, VstKeyCode& key);

}  // namespace bf::win32
