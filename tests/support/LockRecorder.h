#pragma once

#include <array>
#include <cstddef>

namespace vantor_test
{

/** Records the mutexes the thread that made it locks while it lives: every blocking
    pthread_mutex_lock (std::mutex, juce::CriticalSection, JUCE's waitable events) of the test
    binaries passes through it. Try-locks are not recorded: they never wait.

    Records without allocating; after `capacity` locks only the count grows.
*/
class LockRecorder
{
public:
    LockRecorder();
    ~LockRecorder();

    LockRecorder (const LockRecorder&) = delete;
    LockRecorder& operator= (const LockRecorder&) = delete;

    /** Blocking locks taken so far. */
    int count() const noexcept { return numLocks; }

    /** Whether the thread locked the mutex at this address. */
    bool locked (const void* mutex) const noexcept;

    /** Whether both threads locked at least one mutex in common. */
    bool sharesAMutexWith (const LockRecorder& other) const noexcept;

    static constexpr std::size_t capacity = 4096;

private:
    friend void recordLock (const void*) noexcept;

    LockRecorder* previous;
    std::array<const void*, capacity> mutexes {};
    int numLocks = 0;
};

} // namespace vantor_test
