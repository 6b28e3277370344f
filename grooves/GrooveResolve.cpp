// Resolving a GrooveSlot: walk the catalogue level by level to the entry the slot addresses,
// answer a count or a name on the way, or hand out a groove's or fill's event lists, cut to the
// slot's bars and shifted by its velocity offset. Allocation-free (see GrooveLibrary.h).
#include "grooves/GrooveLibrary.h"

#include <algorithm>
#include <limits>

namespace bf {
namespace {

template <class List>
bool inRange(int32_t index, const List& list)
{
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

int32_t countOf(size_t n)
{
    return n > static_cast<size_t>(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(n);
}

}  // namespace

bool GrooveLibrary::resolveAs(int32_t kind, bool countQuery, GrooveSlot& slot) noexcept
{
    slot.kind = kind;
    slot.countQuery = countQuery;
    return resolve(slot);
}

bool GrooveLibrary::resolve(GrooveSlot& slot) noexcept
{
    slot.rawData = nullptr;
    slot.found = false;
    const int32_t kind = slot.kind;
    const bool query = slot.countQuery;

    const std::vector<GrooveSuperStyle>& superStyles = this->superStyles();
    if (kind == GrooveSlot::kSuperStyle && query) {
        slot.countResult = countOf(superStyles.size());
        return false;
    }
    if (!inRange(slot.superStyle, superStyles))
        return false;
    const GrooveSuperStyle& superStyle = superStyles[static_cast<size_t>(slot.superStyle)];
    if (kind == GrooveSlot::kStyle && query) {
        slot.countResult = countOf(superStyle.styles.size());
        return false;
    }
    if (kind == GrooveSlot::kSuperStyle) {
        slot.name = superStyle.name.c_str();
        return false;
    }

    if (!inRange(slot.style, superStyle.styles))
        return false;
    const GrooveStyle& style = superStyle.styles[static_cast<size_t>(slot.style)];
    if (kind == GrooveSlot::kGroove && query) {
        slot.countResult = countOf(style.grooves.size());
        return false;
    }
    if (kind == GrooveSlot::kStyle) {
        slot.name = style.name.c_str();
        return false;
    }

    if (!inRange(slot.groove, style.grooves))
        return false;
    const GrooveItem& groove = style.grooves[static_cast<size_t>(slot.groove)];
    if (kind == GrooveSlot::kFill && query) {
        slot.countResult = countOf(groove.fills.size());
        return false;
    }
    if (kind == GrooveSlot::kGroove) {
        prepareNotes(slot, groove);
        return slot.found;
    }

    if (kind != GrooveSlot::kFill || !inRange(slot.fill, groove.fills))
        return false;
    prepareNotes(slot, groove.fills[static_cast<size_t>(slot.fill)]);
    return slot.found;
}

void GrooveLibrary::prepareNotes(GrooveSlot& slot, const GrooveItem& item) noexcept
{
    const MidiEventList& source = this->source(item);
    MidiEventList& working = working_;
    slot.found = true;
    slot.resolved = &source;
    slot.source = &source;
    slot.working = &working;
    slot.name = item.name.data() != nullptr ? item.name.data() : "";  // zero-terminated
    slot.offset = static_cast<int32_t>(item.offset);
    slot.size = static_cast<int32_t>(item.size);

    // An item outside the block is found, but has no data and keeps its lists as they are.
    if (block() == nullptr || item.offset >= blockSize())
        return;
    slot.rawData = block() + item.offset;

    if (slot.bars >= source.barCount() && slot.velocityOffset == 0)
        return;
    // The working list has room for the largest item's events, so this copy never allocates.
    working.copyFrom(source, source.barLength() * static_cast<float>(slot.bars));
    // A velocity change on the whole item keeps the item's own length: taking the "all bars"
    // marker (10000) as the bar count would make a loop of 10000 bars.
    working.setBarCount(std::min(slot.bars, source.barCount()));
    working.applyVelocityOffset(slot.velocityOffset);
    slot.resolved = &working;
}

}  // namespace bf
