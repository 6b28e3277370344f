#pragma once
// Lock-free single-producer/single-consumer queue of variable-size records.
//
// One thread pushes, one thread drains. The roles may move between threads as long as
// the hand-over itself synchronises (the processor moves them together with ownership of
// the core, through an acquire/release atomic), never two producers or two consumers at
// the same time. Nothing here allocates after construction, locks or waits, so both ends
// are safe on the audio thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace bf {

struct QueuedMessage
{
    uint16_t kind = 0;
    uint16_t reserved = 0;
    int32_t index = 0;
    float value = 0.0f;
    uint32_t size = 0;     // payload bytes following the header
    const uint8_t* bytes;  // valid only during the drain callback
};

class MessageQueue
{
public:
    // capacityBytes is rounded up to a power of two; maxPayload bounds one record's payload.
    // Thread: construction on any thread before use.
    MessageQueue(size_t capacityBytes, uint32_t maxPayload)
        : m_capacity(roundUpPow2(capacityBytes)),
          m_maxPayload(maxPayload),
          m_ring(new (std::nothrow) uint8_t[m_capacity]),
          m_scratch(new (std::nothrow) uint8_t[maxPayload == 0 ? 1 : maxPayload])
    {
        if (!m_ring || !m_scratch)
            m_capacity = 0;
    }

    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Producer. Returns false (and counts a drop) when the record does not fit.
    bool push(uint16_t kind, int32_t index, float value, const void* bytes = nullptr,
              uint32_t size = 0)
    {
        return pushKeepingFree(0, kind, index, value, bytes, size);
    }
    // Producer. For records that are soon out of date (positions, meters): pushed only while
    // at least half of the queue stays free afterwards, so that a consumer that has stopped
    // draining leaves room for the records that matter.
    bool pushTransient(uint16_t kind, int32_t index, float value)
    {
        return pushKeepingFree(m_capacity / 2, kind, index, value, nullptr, 0);
    }

    // Consumer. Calls fn(const QueuedMessage&) for each record in push order, at most
    // maxRecords of them; returns how many were delivered. Only the records present when the
    // call begins are delivered: whatever is pushed meanwhile (also from inside fn, e.g. a
    // peer that answers a message at once) waits for the next drain, so one drain always ends.
    template <class Fn>
    size_t drain(Fn&& fn, size_t maxRecords = SIZE_MAX)
    {
        const uint64_t end = m_head.load(std::memory_order_acquire);
        size_t n = 0;
        while (n < maxRecords) {
            const uint64_t tail = m_tail.load(std::memory_order_relaxed);
            if (tail == end)
                break;
            Header h;
            copyOut(tail, &h, sizeof h);
            if (h.size > 0)
                copyOut(tail + sizeof h, m_scratch.get(), h.size);
            // Release the space before the callback so that it may push again.
            m_tail.store(tail + recordSize(h.size), std::memory_order_release);
            QueuedMessage m{h.kind, 0, h.index, h.value, h.size, m_scratch.get()};
            fn(static_cast<const QueuedMessage&>(m));
            ++n;
        }
        return n;
    }

    // Consumer: throws away everything queued so far.
    void clear()
    {
        m_tail.store(m_head.load(std::memory_order_acquire), std::memory_order_release);
    }

    bool empty() const
    {
        return m_head.load(std::memory_order_acquire) == m_tail.load(std::memory_order_acquire);
    }
    uint64_t droppedCount() const { return m_dropped.load(std::memory_order_relaxed); }
    // Whether a record of this payload size can ever be pushed (on an empty queue).
    bool fits(uint32_t size) const
    {
        return size <= m_maxPayload && recordSize(size) <= m_capacity;
    }
    uint32_t maxPayload() const { return m_maxPayload; }

private:
    bool pushKeepingFree(uint64_t keepFree, uint16_t kind, int32_t index, float value,
                         const void* bytes, uint32_t size)
    {
        if (size > m_maxPayload || (size > 0 && bytes == nullptr)) {
            m_dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        const uint64_t need = recordSize(size);
        const uint64_t head = m_head.load(std::memory_order_relaxed);
        const uint64_t tail = m_tail.load(std::memory_order_acquire);
        if (m_capacity - (head - tail) < need + keepFree) {
            m_dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        Header h{kind, 0, index, value, size};
        copyIn(head, &h, sizeof h);
        if (size > 0)
            copyIn(head + sizeof h, bytes, size);
        m_head.store(head + need, std::memory_order_release);
        return true;
    }

    struct Header
    {
        uint16_t kind;
        uint16_t reserved;
        int32_t index;
        float value;
        uint32_t size;
    };

    static constexpr size_t kAlign = 8;
    static uint64_t recordSize(uint32_t payload)
    {
        return (sizeof(Header) + payload + kAlign - 1) & ~uint64_t(kAlign - 1);
    }
    static size_t roundUpPow2(size_t n)
    {
        size_t p = 64;
        while (p < n)
            p <<= 1;
        return p;
    }
    void copyIn(uint64_t pos, const void* src, size_t n)
    {
        const size_t at = size_t(pos & (m_capacity - 1));
        const size_t first = n < m_capacity - at ? n : m_capacity - at;
        std::memcpy(m_ring.get() + at, src, first);
        std::memcpy(m_ring.get(), static_cast<const uint8_t*>(src) + first, n - first);
    }
    void copyOut(uint64_t pos, void* dst, size_t n) const
    {
        const size_t at = size_t(pos & (m_capacity - 1));
        const size_t first = n < m_capacity - at ? n : m_capacity - at;
        std::memcpy(dst, m_ring.get() + at, first);
        std::memcpy(static_cast<uint8_t*>(dst) + first, m_ring.get(), n - first);
    }

    size_t m_capacity;
    uint32_t m_maxPayload;
    std::unique_ptr<uint8_t[]> m_ring;
    std::unique_ptr<uint8_t[]> m_scratch;
    alignas(64) std::atomic<uint64_t> m_head{0};  // written by the producer
    alignas(64) std::atomic<uint64_t> m_tail{0};  // written by the consumer
    alignas(64) std::atomic<uint64_t> m_dropped{0};
};

}  // namespace bf
