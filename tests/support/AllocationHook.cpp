#include "tests/support/AllocationHook.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
// Initial-exec TLS in the executable: reading it never allocates.
thread_local int tArmed = 0;
thread_local size_t tCount = 0;

inline void note()
{
    if (tArmed > 0)
        ++tCount;
}
}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* malloc(size_t size)
{
    note();
    return __libc_malloc(size);
}

__attribute__((visibility("default"))) void* calloc(size_t n, size_t size)
{
    note();
    return __libc_calloc(n, size);
}

__attribute__((visibility("default"))) void* realloc(void* p, size_t size)
{
    note();
    return __libc_realloc(p, size);
}

__attribute__((visibility("default"))) void free(void* p)
{
    __libc_free(p);
}

__attribute__((visibility("default"))) void* memalign(size_t alignment, size_t size)
{
    note();
    return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t size)
{
    note();
    return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) int posix_memalign(void** out, size_t alignment, size_t size)
{
    note();
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"

namespace bf::test {

AllocationScope::AllocationScope()
{
    tCount = 0;
    ++tArmed;
}

AllocationScope::~AllocationScope()
{
    --tArmed;
}

size_t AllocationScope::count() const
{
    return tCount;
}

}  // namespace bf::test
