// The core's copies of the composition's groove records (192 bytes each), kept so that a newly
// opened editor can be sent the composition again. Fixed capacity, no allocation: safe on RT.
#pragma once

#include <cstdint>
#include <cstring>

namespace bf {

constexpr int32_t kGrooveSlotSize = 192;

class GrooveSlotStore
{
public:
    // The composer strip holds at most 17 one-bar blocks; the rest is headroom.
    static constexpr int32_t kCapacity = 32;

    // Appends a copy of the first kGrooveSlotSize bytes. Returns false (and stores nothing) for a
    // null or short record or when the store is full.
    bool append(const uint8_t* bytes, int32_t size)
    {
        if (bytes == nullptr || size < kGrooveSlotSize || count_ >= kCapacity)
            return false;
        std::memcpy(slots_[count_], bytes, kGrooveSlotSize);
        ++count_;
        return true;
    }

    void clear() { count_ = 0; }
    int32_t count() const { return count_; }
    // index 0..count()-1
    const uint8_t* slot(int32_t index) const { return slots_[index]; }

private:
    uint8_t slots_[kCapacity][kGrooveSlotSize] = {};
    int32_t count_ = 0;
};

}  // namespace bf
