/*
 * Replaces the heap functions and a set of lock, wait and sleep functions with definitions that
 * bump per-thread counters and then pass the call on. Heap calls go straight to glibc's __libc_*
 * entry points. The lock and wait wrappers resolve the next definition with dlsym(RTLD_NEXT) on
 * first use and cache it. Counting happens only while tArmed is above zero: AllocationScope's
 * constructor zeroes every counter and then raises it, and its destructor lowers it. All state is
 * thread_local, so each thread counts only its own calls.
 */
#include "tests/support/AllocationHook.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <linux/futex.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" {
// These let the replacements below reach glibc's allocator without calling the exported malloc
// family again, which would recurse.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void* __libc_valloc(size_t);
void* __libc_pvalloc(size_t);
void __libc_free(void*);
}

namespace {
// Initial-exec TLS in the executable: reading it never allocates.
thread_local int tArmed = 0;
// Zeroed by each AllocationScope constructor. tLastWait only ever points at string literals, so
// storing it never allocates.
thread_local size_t tCount = 0;
thread_local size_t tFrees = 0;
thread_local size_t tWaits = 0;
thread_local const char* tLastWait = "";

inline void note()
{
    if (tArmed > 0)
        ++tCount;
}

// Null pointers are not counted, since freeing nullptr releases nothing.
inline void noteFree(const void* p)
{
    if (tArmed > 0 && p != nullptr)
        ++tFrees;
}

inline void noteWait(const char* what)
{
    if (tArmed > 0) {
        ++tWaits;
        tLastWait = what;
    }
}

// The next definition of a libc function after ours. Resolved on first use; two threads
// resolving at once store the same address.
void* nextSymbol(std::atomic<void*>& slot, const char* name)
{
    // A null slot means not yet resolved. When no next definition exists, the process aborts,
    // since the call cannot be forwarded anywhere.
    void* fn = slot.load(std::memory_order_acquire);
    if (fn == nullptr) {
        fn = dlsym(RTLD_NEXT, name);
        if (fn == nullptr)
            std::abort();
        slot.store(fn, std::memory_order_release);
    }
    return fn;
}

// Declares one static cache per wrapped function and a pointer `real` typed from the declaration
// of ::name, for example int(*)(pthread_mutex_t*) for pthread_mutex_lock.
#define BF_NEXT(name)                                \
    static std::atomic<void*> sNext_##name{nullptr}; \
    const auto real = reinterpret_cast<decltype(&::name)>(nextSymbol(sNext_##name, #name))

bool isFutexWait(long op)
{
    // FUTEX_CMD_MASK strips the private and realtime-clock flag bits, so FUTEX_WAIT_PRIVATE counts
    // like FUTEX_WAIT. Wake and requeue operations return false.
    switch (op & FUTEX_CMD_MASK) {
        case FUTEX_WAIT:
        case FUTEX_WAIT_BITSET:
        case FUTEX_LOCK_PI:
        case FUTEX_LOCK_PI2:
        case FUTEX_WAIT_REQUEUE_PI:
            return true;
        default:
            return false;
    }
}

}  // namespace

extern "C" {

// ---- heap ----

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
    // Size 0 counts as a release and any other size as an allocation, including realloc(nullptr,
    // n). realloc(nullptr, 0) counts as neither.
    if (size == 0)
        noteFree(p);
    else
        note();
    return __libc_realloc(p, size);
}

__attribute__((visibility("default"))) void free(void* p)
{
    noteFree(p);
    __libc_free(p);
}

__attribute__((visibility("default"))) void* memalign(size_t alignment, size_t size)
{
    note();
    return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t size)
{
    // Served by __libc_memalign, which takes the same argument order.
    note();
    return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) int posix_memalign(void** out, size_t alignment, size_t size)
{
    note();
    // On a null result *out is left untouched and ENOMEM is returned, as the POSIX interface
    // reports failure by return value.
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

__attribute__((visibility("default"))) void* valloc(size_t size)
{
    note();
    return __libc_valloc(size);
}

__attribute__((visibility("default"))) void* pvalloc(size_t size)
{
    note();
    return __libc_pvalloc(size);
}

// ---- locks and waits ----

__attribute__((visibility("default"))) int pthread_mutex_lock(pthread_mutex_t* m)
{
    BF_NEXT(pthread_mutex_lock);
    // The wait is counted before forwarding, so the count is the same whether the lock is free or
    // taken.
    noteWait("pthread_mutex_lock");
    return real(m);
}

__attribute__((visibility("default"))) int pthread_mutex_timedlock(pthread_mutex_t* m,
                                                                   const timespec* until)
{
    BF_NEXT(pthread_mutex_timedlock);
    noteWait("pthread_mutex_timedlock");
    return real(m, until);
}

__attribute__((visibility("default"))) int pthread_mutex_clocklock(pthread_mutex_t* m,
                                                                   clockid_t clock,
                                                                   const timespec* until)
{
    BF_NEXT(pthread_mutex_clocklock);
    noteWait("pthread_mutex_clocklock");
    return real(m, clock, until);
}

__attribute__((visibility("default"))) int pthread_rwlock_rdlock(pthread_rwlock_t* l)
{
    BF_NEXT(pthread_rwlock_rdlock);
    noteWait("pthread_rwlock_rdlock");
    return real(l);
}

__attribute__((visibility("default"))) int pthread_rwlock_wrlock(pthread_rwlock_t* l)
{
    BF_NEXT(pthread_rwlock_wrlock);
    noteWait("pthread_rwlock_wrlock");
    return real(l);
}

__attribute__((visibility("default"))) int pthread_spin_lock(pthread_spinlock_t* l)
{
    BF_NEXT(pthread_spin_lock);
    noteWait("pthread_spin_lock");
    return real(l);
}

__attribute__((visibility("default"))) int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m)
{
    BF_NEXT(pthread_cond_wait);
    noteWait("pthread_cond_wait");
    return real(c, m);
}

__attribute__((visibility("default"))) int pthread_cond_timedwait(pthread_cond_t* c,
                                                                  pthread_mutex_t* m,
                                                                  const timespec* until)
{
    BF_NEXT(pthread_cond_timedwait);
    noteWait("pthread_cond_timedwait");
    return real(c, m, until);
}

__attribute__((visibility("default"))) int pthread_cond_clockwait(pthread_cond_t* c,
                                                                  pthread_mutex_t* m,
                                                                  clockid_t clock,
                                                                  const timespec* until)
{
    BF_NEXT(pthread_cond_clockwait);
    noteWait("pthread_cond_clockwait");
    return real(c, m, clock, until);
}

__attribute__((visibility("default"))) int sem_wait(sem_t* s)
{
    BF_NEXT(sem_wait);
    noteWait("sem_wait");
    return real(s);
}

__attribute__((visibility("default"))) int sem_timedwait(sem_t* s, const timespec* until)
{
    BF_NEXT(sem_timedwait);
    noteWait("sem_timedwait");
    return real(s, until);
}

__attribute__((visibility("default"))) int nanosleep(const timespec* length, timespec* rest)
{
    BF_NEXT(nanosleep);
    // Sleeps are counted among the waits, under their own names.
    noteWait("nanosleep");
    return real(length, rest);
}

__attribute__((visibility("default"))) int clock_nanosleep(clockid_t clock, int flags,
                                                           const timespec* length, timespec* rest)
{
    BF_NEXT(clock_nanosleep);
    noteWait("clock_nanosleep");
    return real(clock, flags, length, rest);
}

// The C++ runtime's atomic waits reach the kernel through syscall(SYS_futex, ...). Every
// system call the program makes through syscall() takes this road; at most six arguments.
__attribute__((visibility("default"))) long syscall(long number, ...)
{
    BF_NEXT(syscall);
    va_list list;
    va_start(list, number);
    // Six longs are read and forwarded for every system call number. For SYS_futex, a[0] is the
    // futex word and a[1] the operation, so FUTEX_WAIT_PRIVATE is counted and FUTEX_WAKE_PRIVATE
    // is not.
    long a[6];
    for (long& arg : a)
        arg = va_arg(list, long);
    va_end(list);
    if (number == SYS_futex && isFutexWait(a[1]))
        noteWait("futex wait");
    return real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

}  // extern "C"

namespace bf::test {

AllocationScope::AllocationScope()
{
    // Zeroing happens on every construction, so a scope nested inside another also resets the
    // outer scope's counts.
    tCount = 0;
    tFrees = 0;
    tWaits = 0;
    tLastWait = "";
    ++tArmed;
}

AllocationScope::~AllocationScope()
{
    // Lowers the arm level by one; counting stops only when no scope on this thread remains.
    --tArmed;
}

size_t AllocationScope::count() const
{
    // Returns the calling thread's counter, so a call from another thread reads that thread's
    // counts, not the constructing thread's.
    return tCount;
}

size_t AllocationScope::frees() const
{
    return tFrees;
}

size_t AllocationScope::waits() const
{
    return tWaits;
}

const char* AllocationScope::lastWait() const
{
    return tLastWait;
}

}  // namespace bf::test
