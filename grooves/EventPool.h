// EventPool: fixed storage for many event lists, handed out in large blocks that never move.
// A catalogue parsed from its document keeps every item's events here: a few large allocations
// instead of one per item.
//
// Threads: allocation is not for the audio thread; the storage handed out may be used anywhere.
#pragma once

#include "grooves/MidiEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bf {

class EventPool
{
public:
    // Events per block; a larger take gets a block of its own.
    static constexpr int32_t kBlockEvents = 64 * 1024;

    // Room for `count` events (uninitialised), valid until clear() or destruction; nullptr for
    // count <= 0 or when out of memory.
    MidiEvent* take(int32_t count) noexcept;
    // Returns the last `count` events of the latest take (for a take sized by an upper bound).
    void giveBack(int32_t count) noexcept;
    // Frees every block.
    void clear() noexcept;
    // Events handed out so far.
    int64_t used() const noexcept { return used_; }

private:
    struct Block
    {
        std::unique_ptr<MidiEvent[]> events;
        int32_t size = 0;
        int32_t taken = 0;
    };
    std::vector<Block> blocks_;
    int64_t used_ = 0;
};

}  // namespace bf
