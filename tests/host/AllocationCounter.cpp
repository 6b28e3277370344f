/*
 * Replaces the plain global operator new and delete forms with malloc and free wrappers, which
 * bump a thread-local counter while counting is switched on. CountAllocations remembers the
 * counter's value and switches counting on when constructed, switches it off when destroyed, and
 * count() returns the difference. Because both variables are thread_local, only allocations made
 * on the constructing thread are seen. Scopes do not nest: destroying an inner one switches
 * counting off for an outer one that is still alive.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool tCounting = false;
thread_local long tAllocations = 0;

void* allocate(std::size_t size)
{
    // The count is taken before malloc runs, so a request that then fails still counts.
    if (tCounting)
        ++tAllocations;
    // A zero-byte request is turned into one byte, because operator new must return a distinct
    // pointer and malloc(0) may return null, which would throw here.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateNoThrow(std::size_t size) noexcept
{
    if (tCounting)
        ++tAllocations;
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

// Every plain (unaligned) form is replaced so that allocation and release always pair
// malloc with free, also under the sanitizers.
void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateNoThrow(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace bf::test {

CountAllocations::CountAllocations() : start_(tAllocations)
{
    tCounting = true;
}

CountAllocations::~CountAllocations()
{
    tCounting = false;
}

long CountAllocations::count() const
{
    // After the scope ends, the counter stops moving, so this difference stays fixed.
    return tAllocations - start_;
}

}  // namespace bf::test
