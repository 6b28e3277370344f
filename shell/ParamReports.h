#pragma once
// Parameter values the processor reports back to the controller outside the ordered notice
// queue, coalesced per parameter: however often a value changes between two drains, it costs
// one message, and the message carries the newest value.
//
// Why: the controller hears a host's value at once, the processor only with a later block. A
// value the processor reported earlier (a linked fader that moved, say) can reach the
// controller after the host's newer value and overwrite it there. So once the processor has
// reported a parameter, every later value it takes from outside is reported again; and a value
// it stores differently from what it was sent (clamped to a bound) is always reported. The
// controller then ends with the processor's value, whatever the order of events.
//
// Threads: note*/mark are called by the owner of the core (audio or message thread, handed
// over through CoreAccess); take/value by the message thread while it sends notices.
#include "engine/ParameterTable.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace bf {

class ParamReports
{
public:
    static constexpr int32_t kWords = (kNumParameters + 63) / 64;
    using Bits = std::array<uint64_t, kWords>;

    // Owner: `value` of `id` went to the controller through the ordered queue.
    void noteReported(int32_t id, float value)
    {
        if (!valid(id))
            return;
        m_reported[size_t(id)] = true;
        m_values[size_t(id)].store(value, std::memory_order_relaxed);
    }

    // Owner: the core stored `stored` for `id` after it was sent `sent` from outside.
    void noteApplied(int32_t id, float sent, float stored)
    {
        if (!valid(id))
            return;
        const bool differs = stored != sent;  // also true for a NaN that was refused
        const bool stale = m_reported[size_t(id)] &&
                           m_values[size_t(id)].load(std::memory_order_relaxed) != stored;
        if (differs || stale)
            mark(id, stored);
    }

    // Owner: report `value` of `id` with the next drain.
    void mark(int32_t id, float value)
    {
        if (!valid(id))
            return;
        m_reported[size_t(id)] = true;
        m_values[size_t(id)].store(value, std::memory_order_relaxed);
        m_dirty[size_t(id / 64)].fetch_or(uint64_t(1) << (id % 64), std::memory_order_release);
    }

    // Message thread: the parameters to report now; clears them.
    Bits take()
    {
        Bits bits{};
        for (int32_t w = 0; w < kWords; ++w)
            bits[size_t(w)] = m_dirty[size_t(w)].exchange(0, std::memory_order_acquire);
        return bits;
    }
    // Message thread: the newest value noted for `id`.
    float value(int32_t id) const { return m_values[size_t(id)].load(std::memory_order_relaxed); }

    template <class Fn>
    static void forEach(const Bits& bits, Fn&& fn)
    {
        for (int32_t id = 0; id < kNumParameters; ++id)
            if (bits[size_t(id / 64)] & (uint64_t(1) << (id % 64)))
                fn(id);
    }

private:
    static bool valid(int32_t id) { return id >= 0 && id < kNumParameters; }

    std::array<std::atomic<float>, kNumParameters> m_values{};
    std::array<std::atomic<uint64_t>, kWords> m_dirty{};
    std::array<bool, kNumParameters> m_reported{};  // owner only
};

}  // namespace bf
