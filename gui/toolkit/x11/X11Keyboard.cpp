/*
 * Turns X key codes into the toolkit's VstKeyCode. load copies the server's keyboard mapping into
 * one flat table, with one row of perCode_ keysyms for each key code starting at minCode_.
 * translate picks a keysym from that row by Shift and Caps Lock, and keysymToKey turns it into a
 * virtual key or a character. Until load has read a mapping, perCode_ is 0 and translate returns
 * false for every key.
 */
#include "gui/toolkit/x11/X11Keyboard.h"

#include <cstdlib>

namespace bf {

namespace {

// Uses the same X modifier bits as the frame's button state (Mod1 as Alt, Mod4 as Command), but as
// the VstKeyCode modifier flags.
uint8_t modifiersOf(uint16_t state)
{
    uint8_t modifiers = 0;
    if (state & XCB_MOD_MASK_SHIFT)
        modifiers |= MODIFIER_SHIFT;
    if (state & XCB_MOD_MASK_CONTROL)
        modifiers |= MODIFIER_CONTROL;
    if (state & XCB_MOD_MASK_1)
        modifiers |= MODIFIER_ALTERNATE;
    if (state & XCB_MOD_MASK_4)
        modifiers |= MODIFIER_COMMAND;
    return modifiers;
}

// One row of the table of keys that have a virtual key code instead of a character.
struct VirtualKeysym
{
    uint32_t keysym;
    uint8_t virt;
};

// X keysyms of keys without a character.
constexpr VirtualKeysym kVirtualKeys[] = {
    {0xff08, VKEY_BACK},     {0xff09, VKEY_TAB},    {0xff0b, VKEY_CLEAR},  {0xff0d, VKEY_RETURN},
    {0xff13, VKEY_PAUSE},    {0xff1b, VKEY_ESCAPE}, {0xff50, VKEY_HOME},   {0xff51, VKEY_LEFT},
    {0xff52, VKEY_UP},       {0xff53, VKEY_RIGHT},  {0xff54, VKEY_DOWN},   {0xff55, VKEY_PAGEUP},
    {0xff56, VKEY_PAGEDOWN}, {0xff57, VKEY_END},    {0xff60, VKEY_SELECT}, {0xff61, VKEY_PRINT},
    {0xff63, VKEY_INSERT},   {0xff8d, VKEY_ENTER},  {0xffff, VKEY_DELETE},
};

}  // namespace

void X11Keyboard::load(xcb_connection_t* connection)
{
    // Cleared first, so a dead connection or a failed request leaves an empty mapping behind.
    syms_.clear();
    perCode_ = 0;
    if (connection == nullptr || xcb_connection_has_error(connection))
        return;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    minCode_ = setup->min_keycode;
    // The server keeps key codes in 8..255, so the count fits the uint8_t request field; for
    // example, min 8 and max 255 ask for 248 codes.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        connection,
        xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)),
        nullptr);
    if (reply == nullptr)
        return;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
    syms_.assign(syms, syms + length);
    perCode_ = reply->keysyms_per_keycode;
    // xcb allocates the reply with malloc, so it is released with free once the keysyms are
    // copied.
    std::free(reply);
}

bool X11Keyboard::keysymToKey(uint32_t keysym, uint16_t state, VstKeyCode& key)
{
    // Reset first, so a keysym that is not recognised leaves a key with only its modifiers set,
    // and false is returned.
    key = VstKeyCode();
    key.modifier = modifiersOf(state);
    for (const VirtualKeysym& v : kVirtualKeys) {
        if (v.keysym == keysym) {
            key.virt = v.virt;
            return true;
        }
    }
    if (keysym == 0x20) {
        key.virt = VKEY_SPACE;
        key.character = ' ';
        return true;
    }
    // Latin-1 keysyms equal their code points; others carry the code point plus 0x01000000.
    if ((keysym >= 0x21 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) {
        key.character = static_cast<int32_t>(keysym);
        return true;
    }
    // Unicode keysyms: for example, 0x010020AC gives the character 0x20AC.
    if (keysym >= 0x01000100 && keysym <= 0x0110ffff) {
        key.character = static_cast<int32_t>(keysym - 0x01000000);
        return true;
    }
    return false;
}

bool X11Keyboard::translate(xcb_keycode_t code, uint16_t state, VstKeyCode& key) const
{
    if (perCode_ <= 0 || code < minCode_)
        return false;
    // Start of this code's row: with minCode_ 8 and perCode_ 4, key code 38 starts at (38 - 8) * 4
    // = 120.
    const size_t base = static_cast<size_t>(code - minCode_) * static_cast<size_t>(perCode_);
    if (base >= syms_.size())
        return false;
    uint32_t keysym = syms_[base];
    const bool shifted = (state & XCB_MOD_MASK_SHIFT) != 0;
    // With Shift held, the row's second keysym is used, but only when the row has one and it is
    // not empty.
    if (shifted && perCode_ > 1 && syms_[base + 1] != 0)
        keysym = syms_[base + 1];
    // A lower-case letter with Shift or Caps Lock and no upper-case entry.
    if (keysym >= 'a' && keysym <= 'z' && (shifted != ((state & XCB_MOD_MASK_LOCK) != 0)))
        keysym -= 'a' - 'A';
    return keysymToKey(keysym, state, key);
}

}  // namespace bf
