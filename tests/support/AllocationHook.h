#pragma once
// Counts heap allocations made by the calling thread while a scope is armed. Linked only
// into test executables built without sanitizers (those replace malloc themselves); the
// executable exports its malloc so that a dlopen'ed plug-in module allocates through it.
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
};

}  // namespace bf::test
