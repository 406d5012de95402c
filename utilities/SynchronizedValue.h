#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace brackvane_utilities
{

/** A lock in one 32-bit word (0 free, 1 held) that spins instead of sleeping.

    For very short critical sections where a thread must never be descheduled by the lock
    itself. Meets the standard Lockable requirements (lock, try_lock, unlock). Not re-entrant.
*/
class spin_lock
{
public:
    /** Spins until the lock is taken. */
    void lock() noexcept
    {
        while (! try_lock())
            while (state.load (std::memory_order_relaxed) != 0)
                pause();
    }

    /** One attempt, never waits: true when the lock was free and is now held. */
    bool try_lock() noexcept
    {
        std::uint32_t expected = 0;
        return state.compare_exchange_strong (expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
    }

    void unlock() noexcept { state.store (0, std::memory_order_release); }

private:
    static void pause() noexcept
    {
       #if defined (__x86_64__) || defined (__i386__)
        __builtin_ia32_pause();
       #endif
    }

    std::atomic<std::uint32_t> state { 0 };
};

/** A value that can only be reached through functions run under its lock.

    Lock is std::mutex by default, or spin_lock for short functions on time-critical threads.
*/
template <typename T, typename Lock = std::mutex>
class SynchronizedValue
{
public:
    SynchronizedValue() = default;

    explicit SynchronizedValue (T initialValue) : value (std::move (initialValue)) {}

    SynchronizedValue (const SynchronizedValue&) = delete;
    SynchronizedValue& operator= (const SynchronizedValue&) = delete;

    /** Waits for the lock, calls function (T&) under it and returns its result. */
    template <typename Function>
    decltype (auto) apply (Function&& function)
    {
        std::lock_guard<Lock> guard (lock);
        return std::forward<Function> (function) (value);
    }

    /** Tries the lock once without waiting. When it was free, calls function (T&) under it and
        returns the result (std::monostate for a void function); when it was held, returns an
        empty optional and does not call the function. */
    template <typename Function>
    auto tryApply (Function&& function)
    {
        using Result = std::invoke_result_t<Function, T&>;
        using Stored = std::conditional_t<std::is_void_v<Result>, std::monostate, std::decay_t<Result>>;

        std::unique_lock<Lock> guard (lock, std::try_to_lock);

        if (! guard.owns_lock())
            return std::optional<Stored>();

        if constexpr (std::is_void_v<Result>)
        {
            std::forward<Function> (function) (value);
            return std::optional<Stored> (std::monostate());
        }
        else
        {
            return std::optional<Stored> (std::forward<Function> (function) (value));
        }
    }

private:
    T value {};
    Lock lock;
};

} // namespace brackvane_utilities
