#include "platform/LargeBlock.h"

#include <cstdint>
#include <sys/mman.h>
#include <utility>

namespace bf::platform {
namespace {

constexpr size_t kHugePage = size_t{2} * 1024 * 1024;
// Below this a block keeps small pages: a huge page would hold mostly unused memory.
constexpr size_t kHugePagesFrom = 4 * kHugePage;

}  // namespace

void LargeBlock::release() noexcept
{
    if (mapping_ != nullptr)
        ::munmap(mapping_, mappingSize_);
    data_ = mapping_ = nullptr;
    size_ = mappingSize_ = 0;
}

LargeBlock LargeBlock::allocate(size_t bytes) noexcept
{
    LargeBlock block;
    if (bytes == 0 || bytes > SIZE_MAX / 2)
        return block;
    const bool huge = bytes >= kHugePagesFrom;
    // Huge pages need a block that starts on a huge-page boundary: map one page more and
    // start at the first boundary inside.
    const size_t length = huge ? (bytes + kHugePage - 1) / kHugePage * kHugePage : bytes;
    const size_t mapped = huge ? length + kHugePage : length;
    void* mapping =
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return block;
    auto* start = static_cast<unsigned char*>(mapping);
    if (huge) {
        const auto address = reinterpret_cast<uintptr_t>(start);
        start += (kHugePage - address % kHugePage) % kHugePage;
        ::madvise(start, length, MADV_HUGEPAGE);
    }
    block.mapping_ = mapping;
    block.mappingSize_ = mapped;
    block.data_ = start;
    block.size_ = bytes;
    return block;
}

void* allocatePrefaulted(size_t bytes) noexcept
{
    if (bytes == 0 || bytes > SIZE_MAX / 2)
        return nullptr;
    void* mapping = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return mapping == MAP_FAILED ? nullptr : mapping;
}

void freePrefaulted(void* memory, size_t bytes) noexcept
{
    if (memory != nullptr)
        ::munmap(memory, bytes);
}

}  // namespace bf::platform
