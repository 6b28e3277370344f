#pragma once
// The core's 167 parameter values as last published by the thread that owns the core, for
// readers on the message thread (state saving). A sequence lock: the writer never waits, a
// reader retries while a write is in progress.
#include "engine/ParameterTable.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

namespace bf {

class ValueSnapshot
{
public:
    // Core owner (RT or MT).
    void publish(const float* values)
    {
        const uint32_t s = m_sequence.load(std::memory_order_relaxed);
        m_sequence.store(s + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        for (int32_t i = 0; i < kNumParameters; ++i)
            m_values[size_t(i)].store(values[i], std::memory_order_relaxed);
        m_sequence.store(s + 2, std::memory_order_release);
    }

    // MT
    void read(float* out) const
    {
        for (;;) {
            const uint32_t before = m_sequence.load(std::memory_order_acquire);
            if ((before & 1) == 0) {
                for (int32_t i = 0; i < kNumParameters; ++i)
                    out[i] = m_values[size_t(i)].load(std::memory_order_relaxed);
                std::atomic_thread_fence(std::memory_order_acquire);
                if (m_sequence.load(std::memory_order_relaxed) == before)
                    return;
            }
            std::this_thread::yield();
        }
    }

private:
    std::array<std::atomic<float>, kNumParameters> m_values{};
    std::atomic<uint32_t> m_sequence{0};
};

}  // namespace bf
