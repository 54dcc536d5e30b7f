/*
 * Replaces the allocator, operator new and delete, and the blocking pthread and semaphore calls of
 * the executable with wrappers that bump a per-thread tally and then hand over to the real
 * function. The allocation wrappers reach glibc through its __libc_ entry points, while the lock
 * and wait wrappers look up the next definition with dlsym on first use. A test arms its thread,
 * runs the code in question and disarms to collect the tally; on an unarmed thread the wrappers
 * just forward. In sanitizer builds the wrappers are compiled out, and arming and disarming still
 * work but yield zeros.
 */
#include "tests/support/realtime_harness.h"

// Sections: counters; allocation functions; operator new and delete; pthread waits.

#include <cerrno>
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Defined as 0 rather than left undefined, because realtimeHarnessAvailable() uses the value in an
// ordinary expression.
#define ZEL_REALTIME_HARNESS 0
#else
#define ZEL_REALTIME_HARNESS 1
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#endif

namespace zel::test {

namespace {

// Plain thread-locals in the executable (initial-exec), so touching them never allocates.
[[gnu::tls_model("initial-exec")]] thread_local bool armed = false;
// One tally per thread, so the increments need neither atomics nor a lock.
[[gnu::tls_model("initial-exec")]] thread_local RealtimeCounts counts;

}  // namespace

bool realtimeHarnessAvailable() { return ZEL_REALTIME_HARNESS != 0; }

// Arming does not nest: arming again drops what was counted so far, and the first disarm ends
// counting for the whole thread.
void armRealtimeCounters() {
  counts = {};
  armed = true;
}

RealtimeCounts disarmRealtimeCounters() {
  // The tally itself is kept until the next arm, so a second disarm returns the same numbers
  // again.
  armed = false;
  return counts;
}

#if ZEL_REALTIME_HARNESS
namespace {
inline void countAllocation() {
  if (armed) ++counts.allocations;
}
// Freeing a null pointer releases nothing, so it leaves the tally alone.
inline void countFree(void* p) {
  if (armed && p != nullptr) ++counts.frees;
}
inline void countLock() {
  if (armed) ++counts.locks;
}
inline void countWait() {
  if (armed) ++counts.waits;
}
}  // namespace
#endif

}  // namespace zel::test

#if ZEL_REALTIME_HARNESS

using zel::test::countAllocation;
using zel::test::countFree;
using zel::test::countLock;
using zel::test::countWait;

// ---- allocation functions ---------------------------------------------------------------------

extern "C" {
// Calling glibc's own names directly avoids a dlsym lookup here, which may itself allocate and so
// come back into these wrappers before they can forward.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);

void* malloc(std::size_t size) {
  countAllocation();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  countAllocation();
  return __libc_calloc(count, size);
}
// Adds one allocation and no free, whatever happens to the block: grown in place, moved, or newly
// made from a null pointer.
void* realloc(void* pointer, std::size_t size) {
  countAllocation();
  return __libc_realloc(pointer, size);
}
void free(void* pointer) {
  countFree(pointer);
  __libc_free(pointer);
}
// The aligned forms share __libc_memalign, whose blocks __libc_free accepts, so the free above
// serves them too.
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  countAllocation();
  return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  countAllocation();
  return __libc_memalign(alignment, size);
}
// Reports failure through the return value and writes *out only on success, so the caller's
// pointer is unchanged when memory runs out.
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  countAllocation();
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
}  // extern "C"

// ---- operator new and delete ------------------------------------------------------------------

namespace {
// Calls __libc_malloc rather than malloc, so that one new counts once and not twice. A size of 0
// asks for 1 byte, because new must not return null and a null result is taken here as failure.
void* allocateOrThrow(std::size_t size) {
  countAllocation();
  if (void* p = __libc_malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
  countAllocation();
  if (void* p = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The delete operators below all end here. One function fits them because the plain, array,
// nothrow and aligned forms of new take their memory from the same glibc heap, which needs neither
// the size nor the alignment back.
void release(void* p) {
  countFree(p);
  __libc_free(p);
}
}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
// The nothrow forms hand a null result to the caller, so they cannot go through allocateOrThrow.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  countAllocation();
  return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  countAllocation();
  return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocateAlignedOrThrow(size, alignment);
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }

// ---- pthread locks and waits ------------------------------------------------------------------

namespace {
// The real function, found once with RTLD_NEXT. dlsym takes the loader's own lock, never these.
template <class Function>
Function realFunction(Function& cache, const char* name) {
  // RTLD_NEXT searches the libraries loaded after this executable; an ordinary lookup could find
  // the wrapper itself and recurse without end.
  if (cache == nullptr) cache = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
  return cache;
}
}  // namespace

// The params argument serves twice, as the wrapper's parameter list and in the type of the pointer
// real; args brings its own parentheses. The count is taken before the call, so an attempt that
// fails or times out counts too. The pointer starts from a constant, so its initialisation needs
// no guard that could lock.
#define ZEL_FORWARD(counter, result, name, params, args)           \
  extern "C" result name params {                                  \
    counter();                                                     \
    static result(*real) params = nullptr;                         \
    return realFunction(real, #name) args;                         \
  }

// Unlocking is not wrapped: a lock and unlock pair adds 1 to locks, not 2.
ZEL_FORWARD(countLock, int, pthread_mutex_lock, (pthread_mutex_t * m), (m))
ZEL_FORWARD(countLock, int, pthread_mutex_trylock, (pthread_mutex_t * m), (m))
ZEL_FORWARD(countLock, int, pthread_mutex_timedlock, (pthread_mutex_t * m, const timespec* t), (m, t))
ZEL_FORWARD(countLock, int, pthread_mutex_clocklock,
            (pthread_mutex_t * m, clockid_t c, const timespec* t), (m, c, t))
ZEL_FORWARD(countLock, int, pthread_rwlock_rdlock, (pthread_rwlock_t * l), (l))
ZEL_FORWARD(countLock, int, pthread_rwlock_wrlock, (pthread_rwlock_t * l), (l))
ZEL_FORWARD(countLock, int, pthread_rwlock_tryrdlock, (pthread_rwlock_t * l), (l))
ZEL_FORWARD(countLock, int, pthread_rwlock_trywrlock, (pthread_rwlock_t * l), (l))
ZEL_FORWARD(countWait, int, pthread_cond_wait, (pthread_cond_t * c, pthread_mutex_t* m), (c, m))
ZEL_FORWARD(countWait, int, pthread_cond_timedwait,
            (pthread_cond_t * c, pthread_mutex_t* m, const timespec* t), (c, m, t))
ZEL_FORWARD(countWait, int, pthread_cond_clockwait,
            (pthread_cond_t * c, pthread_mutex_t* m, clockid_t k, const timespec* t), (c, m, k, t))
ZEL_FORWARD(countWait, int, sem_wait, (sem_t * s), (s))
ZEL_FORWARD(countWait, int, sem_timedwait, (sem_t * s, const timespec* t), (s, t))
ZEL_FORWARD(countWait, int, sem_clockwait, (sem_t * s, clockid_t c, const timespec* t), (s, c, t))

#undef ZEL_FORWARD

#endif  // ZEL_REALTIME_HARNESS
