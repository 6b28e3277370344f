// Addresses of groove library entries on the command line: 1-based indexes separated by '/',
// "S" (super-style), "S/S" (style), "S/S/G" (groove), "S/S/G/F" (fill), optionally followed by
// ":BARS" (the bars of a groove to export). One thread.
#pragma once

#include "grooves/GrooveSlot.h"

#include <array>
#include <cstdint>
#include <string>

namespace bf {
class GrooveLibrary;
}

namespace bf::tool {

struct GrooveAddress
{
    int32_t levels = 0;                     // 1..4
    std::array<int32_t, 4> index{};         // 1-based, as written
    int32_t bars = GrooveSlot::kWholeItem;  // from ":BARS"; kWholeItem when none

    // "1/2/3", without the bars.
    std::string text() const;
    // The slot of a groove (3 levels) or fill (4 levels), 0-based, with the bars; a count
    // query slot is never made.
    GrooveSlot slot() const;
};

// Parses `text`; false with a message (naming the text) when it is not an address.
// `allowBars`: whether ":BARS" may follow.
bool parseGrooveAddress(const std::string& text, bool allowBars, GrooveAddress& address,
                        std::string& error);

// True when every index of the address lies inside the library; otherwise false with a message
// that names the first index out of range and how many entries its level holds.
bool checkGrooveAddress(const GrooveLibrary& library, const GrooveAddress& address,
                        std::string& error);

}  // namespace bf::tool
