/*
 * Hands out runs of MidiEvent from blocks of at least kBlockEvents. Only the latest block is
 * filled or given back to, so runs handed out earlier keep their address until clear().
 */
#include "grooves/EventPool.h"

#include <algorithm>
#include <new>

namespace bf {

MidiEvent* EventPool::take(int32_t count) noexcept
{
    if (count <= 0)
        return nullptr;
    // When the latest block has too little room, a new one is started and the old block's tail is
    // left unused. For example, with 10 events free, take(20) opens a new block.
    if (blocks_.empty() || blocks_.back().size - blocks_.back().taken < count) {
        Block block;
        block.size = std::max(count, kBlockEvents);
        // MidiEvent is trivial: default-initialising leaves the memory untouched.
        block.events.reset(new (std::nothrow) MidiEvent[static_cast<size_t>(block.size)]);
        if (!block.events)
            return nullptr;
        try {
            // Moving a Block moves only its unique_ptr, so event arrays already handed out stay
            // where they are.
            blocks_.push_back(std::move(block));
        } catch (...) {
            return nullptr;
        }
    }
    Block& b = blocks_.back();
    MidiEvent* events = b.events.get() + b.taken;
    b.taken += count;
    used_ += count;
    return events;
}

void EventPool::giveBack(int32_t count) noexcept
{
    if (blocks_.empty() || count <= 0)
        return;
    Block& b = blocks_.back();
    // Clamped to the latest block, so giving back more than it holds empties that block and
    // touches no earlier one.
    const int32_t n = std::min(count, b.taken);
    b.taken -= n;
    used_ -= n;
}

void EventPool::clear() noexcept
{
    blocks_.clear();
    used_ = 0;
}

}  // namespace bf
