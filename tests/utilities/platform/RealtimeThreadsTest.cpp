#include "utilities/platform/RealtimeThreads.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using brackvane_utilities::RealtimeThreads;

namespace
{
/** A thread that notes its scheduling policy and that it ran. */
struct PolicyProbe : juce::Thread
{
    PolicyProbe() : juce::Thread ("policy probe") {}
    ~PolicyProbe() override { stopThread (5000); }

    void run() override
    {
        int scheduler = -1;
        sched_param param {};
        pthread_getschedparam (pthread_self(), &scheduler, &param);
        policy = scheduler;
        ran = true;
    }

    std::atomic<int> policy { -1 };
    std::atomic<bool> ran { false };
};

/** Removes CAP_SYS_NICE from the calling thread's effective set (capabilities are per thread),
    so that a real-time request from this thread is refused. */
bool dropNiceCapabilityOfThisThread()
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[2] {};

    if (syscall (SYS_capget, &header, data) != 0)
        return false;

    data[CAP_SYS_NICE / 32].effective &= ~(1u << (CAP_SYS_NICE % 32));
    return syscall (SYS_capset, &header, data) == 0;
}

bool waitUntilRan (PolicyProbe& probe)
{
    for (int i = 0; i < 500 && ! probe.ran; ++i)
        juce::Thread::sleep (2);

    return probe.ran;
}
} // namespace

TEST (RealtimeThreads, RefusedRealtimeFallsBackToARunningNormalThread)
{
    rlimit limit {};
    getrlimit (RLIMIT_RTPRIO, &limit);
    const rlimit noRealtime { 0, limit.rlim_max };
    ASSERT_EQ (setrlimit (RLIMIT_RTPRIO, &noRealtime), 0);

    PolicyProbe probe;
    bool granted = true;

    // From a helper thread whose real-time privilege is dropped: the request must be refused.
    std::thread starter ([&] {
        dropNiceCapabilityOfThisThread();
        granted = RealtimeThreads::start (probe, { 9, 6 });
    });
    starter.join();
    setrlimit (RLIMIT_RTPRIO, &limit);

    EXPECT_FALSE (granted);
    ASSERT_TRUE (waitUntilRan (probe));
    EXPECT_EQ (probe.policy.load(), SCHED_OTHER);
    EXPECT_FALSE (probe.isRealtime());
}

TEST (RealtimeThreads, GrantedOrNotTheThreadRuns)
{
    PolicyProbe probe;
    const bool granted = RealtimeThreads::start (probe, { 9, 6 });
    ASSERT_TRUE (waitUntilRan (probe));
    EXPECT_EQ (probe.policy.load() == SCHED_RR, granted);
}
