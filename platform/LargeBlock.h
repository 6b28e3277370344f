#pragma once
// Memory for large, long-lived arrays (a kit's samples), taken straight from the system and
// given back to it when freed, so that a process's resident size falls as soon as the last
// user lets go. Blocks of several megabytes are laid out for huge pages where the system
// offers them, which saves most of the cost of touching fresh memory for the first time.
//
// Thread: any but RT (maps and unmaps memory).
#include <cstddef>

namespace bf::platform {

class LargeBlock
{
public:
    LargeBlock() = default;
    ~LargeBlock();
    LargeBlock(LargeBlock&& other) noexcept;
    LargeBlock& operator=(LargeBlock&& other) noexcept;
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    // At least `bytes` bytes, not yet touched (they read as zero); an empty block when the
    // system has no memory for it.
    static LargeBlock allocate(size_t bytes) noexcept;

    void* data() const noexcept { return data_; }
    size_t size() const noexcept { return size_; }
    explicit operator bool() const noexcept { return data_ != nullptr; }

private:
    void release() noexcept;

    void* data_ = nullptr;
    size_t size_ = 0;
    void* mapping_ = nullptr;
    size_t mappingSize_ = 0;
};

// Memory for an array that is filled as soon as it is made: taken straight from the system with
// its pages already in place where the system can do that in one call, which costs a fraction
// of touching fresh pages one by one. Null when the system has no memory for it. Free it with
// freePrefaulted and the same size.
void* allocatePrefaulted(size_t bytes) noexcept;
void freePrefaulted(void* memory, size_t bytes) noexcept;

}  // namespace bf::platform
