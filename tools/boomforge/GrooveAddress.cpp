/*
 * Parses, prints and range-checks the slash-separated groove addresses of the command line.
 * parseGrooveAddress checks only the syntax and fills a GrooveAddress with 1-based indexes and
 * optional bars. checkGrooveAddress then walks the library level by level and stops at the first
 * index out of range. text and slot turn a checked address back into a string or a 0-based
 * GrooveSlot, so slot's indexes are only usable once the check has passed.
 */
#include "tools/boomforge/GrooveAddress.h"

#include "grooves/GrooveLibrary.h"

#include <charconv>

namespace bf::tool {
namespace {

// Indexed by level (0 for super-style to 3 for fill) when naming a level in messages.
constexpr const char* kLevelNames[] = {"super-style", "style", "groove", "fill"};

// The index is the characters in [begin, end); it must be non-empty, all digits and at least 1. A
// '-' parses but fails the >= 1 test, and a number too large for int32_t fails through ec.
bool parseIndex(const std::string& text, size_t begin, size_t end, int32_t& value)
{
    if (begin >= end)
        return false;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last && value >= 1;
}

std::string plural(size_t n, const char* word)
{
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

std::string GrooveAddress::text() const
{
    std::string out;
    // Joins the first `levels` indexes, so an address with levels 2 and index {1, 2, 3, 4} prints
    // "1/2".
    for (int32_t i = 0; i < levels; ++i) {
        if (i > 0)
            out += '/';
        out += std::to_string(index[static_cast<size_t>(i)]);
    }
    return out;
}

GrooveSlot GrooveAddress::slot() const
{
    GrooveSlot s;
    // A groove slot gets fill 0, and every index drops by one: "1/2/3/4" becomes super-style 0,
    // style 1, groove 2, fill 3.
    s.kind = levels >= 4 ? GrooveSlot::kFill : GrooveSlot::kGroove;
    s.countQuery = false;
    s.superStyle = index[0] - 1;
    s.style = index[1] - 1;
    s.groove = index[2] - 1;
    s.fill = levels >= 4 ? index[3] - 1 : 0;
    s.bars = bars;
    return s;
}

bool parseGrooveAddress(const std::string& text, bool allowBars, GrooveAddress& address,
                        std::string& error)
{
    // The address is reset first, so a failed parse never leaves parts of an earlier one.
    address = GrooveAddress{};
    size_t end = text.size();
    // For "1/2/3:4" the colon is at 5: bars becomes 4, and the indexes are parsed only from the
    // text before the colon.
    if (const size_t colon = text.find(':'); colon != std::string::npos) {
        if (!allowBars) {
            error = "address " + text + " takes no bars here";
            return false;
        }
        if (!parseIndex(text, colon + 1, text.size(), address.bars) ||
            address.bars >= GrooveSlot::kWholeItem) {
            error = "address " + text + ": the bars after ':' must be a whole number from 1 to " +
                    std::to_string(GrooveSlot::kWholeItem - 1);
            return false;
        }
        end = colon;
    }
    size_t begin = 0;
    while (true) {
        const size_t slash = text.find('/', begin);
        // A segment ends at the next '/' or at the colon; this is also the last segment when no
        // '/' comes before the colon.
        const size_t stop = slash == std::string::npos || slash > end ? end : slash;
        // The levels test comes first so that a fifth number is rejected before it would be
        // written past index[3]. Empty segments such as "1//2", or a trailing '/', fail in
        // parseIndex.
        if (address.levels == 4 ||
            !parseIndex(text, begin, stop, address.index[static_cast<size_t>(address.levels)])) {
            error = "bad address " + text +
                    ": give 1 to 4 numbers from 1 separated by '/', e.g. 1/2/3 for a groove or "
                    "1/2/3/4 for a fill";
            return false;
        }
        ++address.levels;
        if (stop == end)
            return true;
        begin = stop + 1;
    }
}

bool checkGrooveAddress(const GrooveLibrary& library, const GrooveAddress& address,
                        std::string& error)
{
    // Example message: "no style 5 in super-style 1 "NAME" (it has 3 styles)"; level 0 names the
    // library instead of a parent.
    const auto outside = [&](int32_t level, size_t count, const std::string& parent) {
        error = "no " + std::string(kLevelNames[level]) + " " +
                std::to_string(address.index[static_cast<size_t>(level)]) +
                (level == 0 ? std::string(" in the library") : " in " + parent) + " (it has " +
                plural(count, kLevelNames[level]) + ")";
        return false;
    };
    const auto at = [&](int32_t level) { return address.index[static_cast<size_t>(level)] - 1; };
    const auto& superStyles = library.superStyles();
    // Indexes are at least 1 after parsing, so at() is never negative and the size_t comparison is
    // a plain bounds check.
    if (static_cast<size_t>(at(0)) >= superStyles.size())
        return outside(0, superStyles.size(), "");
    if (address.levels < 2)
        return true;
    const GrooveSuperStyle& superStyle = superStyles[static_cast<size_t>(at(0))];
    if (static_cast<size_t>(at(1)) >= superStyle.styles.size())
        return outside(
            1, superStyle.styles.size(),
            "super-style " + std::to_string(address.index[0]) + " \"" + superStyle.name + "\"");
    if (address.levels < 3)
        return true;
    const GrooveStyle& style = superStyle.styles[static_cast<size_t>(at(1))];
    if (static_cast<size_t>(at(2)) >= style.grooves.size()) {
        // The parent is the same address cut to two levels, so its text prints as "S/S" in the
        // message.
        GrooveAddress parent = address;
        parent.levels = 2;
        return outside(2, style.grooves.size(),
                       "style " + parent.text() + " \"" + style.name + "\"");
    }
    if (address.levels < 4)
        return true;
    const GrooveItem& groove = style.grooves[static_cast<size_t>(at(2))];
    if (static_cast<size_t>(at(3)) >= groove.fills.size()) {
        GrooveAddress parent = address;
        parent.levels = 3;
        return outside(3, groove.fills.size(),
                       "groove " + parent.text() + " \"" + std::string(groove.name) + "\"");
    }
    return true;
}

}  // namespace bf::tool
