#pragma once
// Counts what the calling thread must not do on an audio thread while a scope is armed: heap
// allocations, heap releases, and lock or wait calls. Linked only into test executables built
// without sanitizers (those replace malloc and the pthread functions themselves); the
// executable exports its definitions so that a dlopen'ed plug-in module calls them too.
//
// Seen: malloc, calloc, realloc, free, memalign, aligned_alloc, posix_memalign, valloc,
// pvalloc (and so operator new and delete, which call them); pthread mutex, rwlock and spin
// locks, condition-variable and semaphore waits, futex waits made through syscall() (C++20
// atomic waits, semaphores and latches), and sleeps. Not seen: the C++ runtime's own calls
// into glibc internals, and futex waits glibc makes inside its own functions (the functions
// that make them are counted instead).
#include <cstddef>

namespace bf::test {

class AllocationScope
{
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;
    // Allocations (malloc, calloc, realloc, aligned forms, operator new) on this thread
    // since construction.
    size_t count() const;
    // Heap blocks released (free, operator delete, realloc to size 0) on this thread.
    size_t frees() const;
    // Lock and wait calls on this thread (even uncontended ones: each may block).
    size_t waits() const;
    // Name of the last kind of wait counted ("pthread_mutex_lock", "futex wait", ...), or "".
    const char* lastWait() const;
};

}  // namespace bf::test
