/*
 * Puts a recording step in front of pthread_mutex_lock. Each call first goes to recordLock(),
 * which notes the address in the calling thread's active recorder, if it has one, and then to the
 * C library's function found by lockFunction(). The active pointer is thread-local, so recording
 * needs no lock of its own.
 */
#include "LockRecorder.h"

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>

namespace vantor_test
{

namespace
{
thread_local LockRecorder* active = nullptr;

using LockFunction = int (*) (pthread_mutex_t*);
std::atomic<LockFunction> realLock { nullptr };

// Threads that race here each look up the same address, so a double store does no harm.
LockFunction lockFunction() noexcept
{
    auto function = realLock.load (std::memory_order_acquire);

    if (function == nullptr)
    {
        function = reinterpret_cast<LockFunction> (::dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        realLock.store (function, std::memory_order_release);
    }

    return function;
}
} // namespace

void recordLock (const void* mutex) noexcept
{
    if (auto* recorder = active)
    {
        if ((std::size_t) recorder->numLocks < LockRecorder::capacity)
            recorder->mutexes[(std::size_t) recorder->numLocks] = mutex;

        ++recorder->numLocks;
    }
}

// Recorders nest: the inner one takes over until it ends, so they must be destroyed in reverse
// order on the same thread.
LockRecorder::LockRecorder() : previous (active)
{
    active = this;
}

LockRecorder::~LockRecorder()
{
    active = previous;
}

bool LockRecorder::locked (const void* mutex) const noexcept
{
    const auto end = mutexes.begin() + std::min ((std::size_t) numLocks, capacity);
    return std::find (mutexes.begin(), end, mutex) != end;
}

bool LockRecorder::sharesAMutexWith (const LockRecorder& other) const noexcept
{
    const auto end = mutexes.begin() + std::min ((std::size_t) numLocks, capacity);
    return std::any_of (mutexes.begin(), end, [&other] (const void* m) { return other.locked (m); });
}

} // namespace vantor_test

// Defined in the executable, this takes the place of the C library's for every call made from
// the test binary and the libraries linked into it statically.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    vantor_test::recordLock (mutex);
    return vantor_test::lockFunction() (mutex);
}
