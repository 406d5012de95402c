/*
 * Checks a value that can be reached only through functions run under its lock, either waiting for
 * the lock (apply) or giving up when it is taken (tryApply). The threaded checks are templates,
 * run once with std::mutex and once with spin_lock, so both lock types must meet the same rules.
 */
#include "utilities/SynchronizedValue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace brackvane_utilities;

namespace
{
template <typename Lock>
void heldLockMakesTryApplyFailOnce()
{
    SynchronizedValue<std::vector<int>, Lock> value;
    std::atomic<bool> firstInside { false }, secondDone { false };
    // The second result starts filled, so finding it empty proves that tryApply returned an empty
    // optional.
    std::optional<int> firstResult, secondResult { 42 };

    std::thread first ([&]
    {
        firstResult = value.tryApply ([&] (std::vector<int>& v)
        {
            firstInside = true;
            while (! secondDone)
                std::this_thread::yield();
            v.push_back (1);
            return 1;
        });
    });

    // The second thread may start only once the first is inside its function and therefore holds
    // the lock.
    while (! firstInside)
        std::this_thread::yield();

    std::thread second ([&]
    {
        secondResult = value.tryApply ([] (std::vector<int>& v) { v.push_back (2); return 2; });
        secondDone = true;
    });

    // The first thread keeps the lock until the second is done, so a tryApply that waited would
    // hang the test here.
    second.join();
    first.join();

    EXPECT_EQ (firstResult, std::optional<int> (1));
    EXPECT_FALSE (secondResult.has_value());
    EXPECT_EQ (value.apply ([] (auto& v) { return v; }), std::vector<int> { 1 });
}

template <typename Lock>
void applyExcludesOtherThreads()
{
    SynchronizedValue<long long, Lock> counter;
    constexpr int threads = 4, increments = 20000;
    std::vector<std::thread> workers;

    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&]
        {
            // Read and write are separate steps, so two threads inside at once would lose
            // increments and the sum would fall short of 4 * 20000 = 80000.
            for (int i = 0; i < increments; ++i)
                counter.apply ([] (long long& c) { const auto read = c; c = read + 1; });
        });

    for (auto& w : workers)
        w.join();

    EXPECT_EQ (counter.apply ([] (long long c) { return c; }), (long long) threads * increments);
}
} // namespace

TEST (SynchronizedValue, ApplyReturnsTheFunctionsResult)
{
    SynchronizedValue<int> value (5);
    // The function returns 5 * 2 = 10 and leaves 6 behind, which the next call reads.
    EXPECT_EQ (value.apply ([] (int& v) { return v++ * 2; }), 10);

    const auto tried = value.tryApply ([] (int& v) { return v; });
    ASSERT_TRUE (tried.has_value());
    EXPECT_EQ (*tried, 6);

    EXPECT_TRUE (value.tryApply ([] (int& v) { v = 0; }).has_value());   // a void function
    EXPECT_EQ (value.apply ([] (int v) { return v; }), 0);
}

TEST (SynchronizedValue, TryApplyOnAHeldLockDoesNotRun)
{
    heldLockMakesTryApplyFailOnce<std::mutex>();
    heldLockMakesTryApplyFailOnce<spin_lock>();
}

TEST (SynchronizedValue, ApplyIsMutuallyExclusive)
{
    applyExcludesOtherThreads<std::mutex>();
    applyExcludesOtherThreads<spin_lock>();
}

TEST (SpinLock, TryLockFailsWhileHeld)
{
    spin_lock lock;
    ASSERT_TRUE (lock.try_lock());
    // The same thread asks again and is refused too: the lock is not recursive.
    EXPECT_FALSE (lock.try_lock());
    lock.unlock();
    EXPECT_TRUE (lock.try_lock());
    lock.unlock();
}
