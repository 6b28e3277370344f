// PrefaultedAllocator: an allocator for the groove library's per-item arrays (one list header
// per groove and fill, thousands of them), which are filled as soon as they are made. Arrays of
// kFromBytes and more come from platform::allocatePrefaulted, so that their pages arrive in one
// call instead of one fault each; smaller ones from operator new.
//
// Threads: any but RT (allocates).
#pragma once

#include "platform/LargeBlock.h"

#include <cstddef>
#include <limits>
#include <new>

namespace bf {

template <class T>
class PrefaultedAllocator
{
public:
    using value_type = T;
    static constexpr size_t kFromBytes = 64 * 1024;

    PrefaultedAllocator() noexcept = default;
    template <class U>
    PrefaultedAllocator(const PrefaultedAllocator<U>&) noexcept
    {}

    T* allocate(size_t n)
    {
        if (n > std::numeric_limits<size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        const size_t bytes = n * sizeof(T);
        if (bytes < kFromBytes)
            return static_cast<T*>(::operator new(bytes));
        void* memory = platform::allocatePrefaulted(bytes);
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }

    void deallocate(T* memory, size_t n) noexcept
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kFromBytes)
            ::operator delete(memory);  // the unsized pair of the operator new above
        else
            platform::freePrefaulted(memory, bytes);
    }

    template <class U>
    bool operator==(const PrefaultedAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace bf
