#include "platform/LargeBlock.h"

#include <cstdint>
#include <utility>
#include <windows.h>

namespace bf::platform {

// Large pages need a privilege that plug-in hosts do not hold: plain committed pages, which
// the system hands out zeroed and takes back on release.

void LargeBlock::release() noexcept
{
    if (mapping_ != nullptr)
        ::VirtualFree(mapping_, 0, MEM_RELEASE);
    data_ = mapping_ = nullptr;
    size_ = mappingSize_ = 0;
}

LargeBlock LargeBlock::allocate(size_t bytes) noexcept
{
    LargeBlock block;
    if (bytes == 0 || bytes > SIZE_MAX / 2)
        return block;
    void* mapping = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (mapping == nullptr)
        return block;
    block.mapping_ = mapping;
    block.mappingSize_ = bytes;
    block.data_ = mapping;
    block.size_ = bytes;
    return block;
}

// Committed pages come in on first touch here; the array is still one system allocation.
void* allocatePrefaulted(size_t bytes) noexcept
{
    if (bytes == 0 || bytes > SIZE_MAX / 2)
        return nullptr;
    return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void freePrefaulted(void* memory, size_t) noexcept
{
    if (memory != nullptr)
        ::VirtualFree(memory, 0, MEM_RELEASE);
}

}  // namespace bf::platform
