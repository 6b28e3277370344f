/*
 * Translates Windows virtual keys and Unicode code points into VstKeyCode values carrying the
 * toolkit's modifier flags. Named keys are looked up in a small table and set key.virt, while
 * printable characters set key.character. The frame's key handler calls translateVirtualKey on
 * WM_KEYDOWN and WM_KEYUP and translateCharacter on WM_CHAR. Modifiers are read from the thread's
 * key state at the moment of the call.
 */
#include "gui/toolkit/win32/Win32Keyboard.h"

#include <windows.h>

namespace bf::win32 {

namespace {

struct VirtualKeyEntry
{
    uint32_t windowsKey;
    uint8_t virt;
};

// Searched linearly; any key not listed here, such as letters and digits, makes
// translateVirtualKey return false.
constexpr VirtualKeyEntry kVirtualKeys[] = {
    {VK_BACK, VKEY_BACK},     {VK_TAB, VKEY_TAB},       {VK_CLEAR, VKEY_CLEAR},
    {VK_RETURN, VKEY_RETURN}, {VK_PAUSE, VKEY_PAUSE},   {VK_ESCAPE, VKEY_ESCAPE},
    {VK_SPACE, VKEY_SPACE},   {VK_END, VKEY_END},       {VK_HOME, VKEY_HOME},
    {VK_LEFT, VKEY_LEFT},     {VK_UP, VKEY_UP},         {VK_RIGHT, VKEY_RIGHT},
    {VK_DOWN, VKEY_DOWN},     {VK_PRIOR, VKEY_PAGEUP},  {VK_NEXT, VKEY_PAGEDOWN},
    {VK_SELECT, VKEY_SELECT}, {VK_PRINT, VKEY_PRINT},   {VK_SNAPSHOT, VKEY_SNAPSHOT},
    {VK_INSERT, VKEY_INSERT}, {VK_DELETE, VKEY_DELETE},
};

bool keyHeld(int virtualKey)
{
    return (::GetKeyState(virtualKey) & 0x8000) != 0;
}

}  // namespace

// The key test is passed in, and currentKeyModifiers passes keyHeld. Either Windows key gives
// MODIFIER_COMMAND.
uint8_t keyModifiers(bool (*isDown)(int virtualKey))
{
    uint8_t modifiers = 0;
    if (isDown(VK_SHIFT))
        modifiers |= MODIFIER_SHIFT;
    if (isDown(VK_CONTROL))
        modifiers |= MODIFIER_CONTROL;
    if (isDown(VK_MENU))
        modifiers |= MODIFIER_ALTERNATE;
    if (isDown(VK_LWIN) || isDown(VK_RWIN))
        modifiers |= MODIFIER_COMMAND;
    return modifiers;
}

uint8_t currentKeyModifiers()
{
    return keyModifiers(keyHeld);
}

bool translateVirtualKey(uint32_t virtualKey, bool extended, uint8_t modifiers, VstKeyCode& key)
{
    key = VstKeyCode();
    key.modifier = modifiers;
    for (const VirtualKeyEntry& entry : kVirtualKeys) {
        if (entry.windowsKey != virtualKey)
            continue;
        key.virt = entry.virt;
        // The extended bit is what separates the keypad Enter from the main Return, since both
        // send VK_RETURN.
        if (virtualKey == VK_RETURN && extended)
            key.virt = VKEY_ENTER;  // the keypad's Enter
        // Space is the one entry that carries both a virt and a character.
        if (virtualKey == VK_SPACE)
            key.character = ' ';
        return true;
    }
    return false;
}

bool translateCharacter(uint32_t codePoint, uint8_t modifiers, VstKeyCode& key)
{
    key = VstKeyCode();
    key.modifier = modifiers;
    // With Control held, letters reach WM_CHAR as control codes 1 to 26. For example, Ctrl+C gives
    // 3, which becomes 'a' + 2 = 'c', or 'C' with Shift.
    if (codePoint >= 1 && codePoint <= 26 && (modifiers & MODIFIER_CONTROL) != 0) {
        key.character = static_cast<int32_t>('a' + codePoint - 1);
        if ((modifiers & MODIFIER_SHIFT) != 0)
            key.character -= 'a' - 'A';
        return true;
    }
    // Other control codes, C1 controls, lone surrogates and values past the top of Unicode are
    // refused.
    if (codePoint < 0x20 || codePoint == 0x7f || (codePoint >= 0x80 && codePoint < 0xa0) ||
        (codePoint >= 0xd800 && codePoint <= 0xdfff) || codePoint > 0x10ffff)
        return false;
    if (codePoint == ' ')
        return false;  // comes as VKEY_SPACE with its key down
    key.character = static_cast<int32_t>(codePoint);
    return true;
}

}  // namespace bf::win32
