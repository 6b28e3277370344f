#pragma once
// Where the bytes of the sample data block come from during a kit load: the open content
// file, or a block in memory (the module resource).
//
// Thread: MT, during a load only; read() may run on several threads at once.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace bf {

class SampleSource
{
public:
    virtual ~SampleSource() = default;
    // Bytes in the sample data block.
    virtual uint64_t size() const noexcept = 0;
    // Copies bytes [offset, offset + bytes) of the block to `out`; false, with `out` in an
    // unspecified state, unless every byte could be read.
    virtual bool read(uint64_t offset, size_t bytes, uint8_t* out) const noexcept = 0;
};

class MemorySampleSource final : public SampleSource
{
public:
    explicit MemorySampleSource(std::span<const uint8_t> block) : block_(block) {}
    uint64_t size() const noexcept override { return block_.size(); }
    bool read(uint64_t offset, size_t bytes, uint8_t* out) const noexcept override
    {
        if (offset > block_.size() || bytes > block_.size() - offset)
            return false;
        if (bytes > 0)
            std::memcpy(out, block_.data() + offset, bytes);
        return true;
    }

private:
    std::span<const uint8_t> block_;
};

}  // namespace bf
