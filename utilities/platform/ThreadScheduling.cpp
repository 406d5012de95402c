#include "utilities/platform/ThreadScheduling.h"

#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace brackvane_utilities
{

namespace
{
// The nice value is per thread on Linux: address the thread by its kernel id.
id_t currentThreadId() noexcept { return (id_t) ::syscall (SYS_gettid); }

bool setNice (int nice) noexcept
{
    return ::setpriority (PRIO_PROCESS, currentThreadId(), nice) == 0;
}

// The kernel's record of the calling thread (sched_getattr; not every C library wraps it).
struct KernelSchedulingAttributes
{
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime, deadline, period;
};
} // namespace

ThreadScheduling ThreadScheduling::ofCurrentThread() noexcept
{
    // One system call that asks the kernel itself: the C library's pthread_getschedparam answers
    // from a copy that a change made by another process (a real-time broker) leaves stale.
    ThreadScheduling result;
    KernelSchedulingAttributes attributes {};

   #ifdef SYS_sched_getattr
    if (::syscall (SYS_sched_getattr, 0, &attributes, sizeof (attributes), 0) == 0)
    {
        result.policy = (std::int32_t) attributes.policy;
        result.priority = result.isRealtime() ? (std::int32_t) attributes.priority : 0;
        result.nice = attributes.nice;
        return result;
    }
   #endif

    const int policy = ::sched_getscheduler (0);
    sched_param param {};

    if (policy >= 0 && ::sched_getparam (0, &param) == 0)
    {
        result.policy = policy;
        result.priority = result.isRealtime() ? param.sched_priority : 0;
    }

    errno = 0;
    const int nice = ::getpriority (PRIO_PROCESS, currentThreadId());
    result.nice = (nice == -1 && errno != 0) ? 0 : nice;
    return result;
}

bool ThreadScheduling::isRealtime() const noexcept
{
    return policy == SCHED_FIFO || policy == SCHED_RR;
}

bool ThreadScheduling::applyToCurrentThread() const noexcept
{
    if (isRealtime())
    {
        sched_param param {};
        param.sched_priority = priority;

        if (::pthread_setschedparam (::pthread_self(), policy, &param) == 0)
            return true;
    }

    // Normal class: the wanted nice value, or the nearest lower priority the system allows.
    sched_param normal {};
    ::pthread_setschedparam (::pthread_self(), SCHED_OTHER, &normal);
    const int wantedNice = isRealtime() ? 0 : nice;

    for (int n = wantedNice; n <= 19; ++n)
        if (setNice (n))
            return ! isRealtime() && n == wantedNice;

    return false;
}

} // namespace brackvane_utilities
