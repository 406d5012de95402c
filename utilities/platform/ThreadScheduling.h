#pragma once

#include <cstdint>

namespace brackvane_utilities
{

/** The scheduling of one thread: its class (normal or one of the real-time ones), its real-time
    priority and, for the normal class, its nice value. Lets helper threads run exactly as high
    as the thread they work for, never higher.
*/
struct ThreadScheduling
{
    std::int32_t policy = 0;     // the system's class number (normal = 0)
    std::int32_t priority = 0;   // real-time priority; 0 for the normal class
    std::int32_t nice = 0;       // nice value of the normal class

    /** The calling thread's scheduling, as the kernel holds it (one system call, well under a
        microsecond: see ThreadSchedulingBench). */
    static ThreadScheduling ofCurrentThread() noexcept;

    /** Gives the calling thread this scheduling; a class or priority the system refuses leaves
        it at normal scheduling with the highest nice value it may take that is not above the
        wanted one. Answers whether the thread now runs exactly as asked. */
    bool applyToCurrentThread() const noexcept;

    bool isRealtime() const noexcept;

    bool operator== (const ThreadScheduling& other) const noexcept
    {
        return policy == other.policy && priority == other.priority && nice == other.nice;
    }
};

} // namespace brackvane_utilities
