#pragma once
// Key codes of X11 key events to the toolkit's VstKeyCode, through the server's keyboard
// mapping (read once per connection). Thread: MT only.
#include "gui/toolkit/Events.h"

#include <cstdint>
#include <vector>
#include <xcb/xcb.h>

namespace bf {

class X11Keyboard
{
public:
    // Reads the mapping; an empty one (connection errors) makes every key unknown.
    void load(xcb_connection_t* connection);
    // False for keys the toolkit does not know (modifiers alone, unmapped codes).
    bool translate(xcb_keycode_t code, uint16_t state, VstKeyCode& key) const;

    // The translation of one keysym, with the modifier state of the event.
    static bool keysymToKey(uint32_t keysym, uint16_t state, VstKeyCode& key);

private:
    std::vector<uint32_t> syms_;
    int minCode_ = 0;
    int perCode_ = 0;
};

}  // namespace bf
