/*
 * Checks a runner that executes queued jobs one after the other on a thread of its own. Its
 * destructor waits for the job that is running and discards those still queued, so a test that
 * needs all its jobs done must wait for them before the runner goes out of scope.
 */
#include "utilities/TaskRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace brackvane_utilities;

TEST (TaskRunner, RunsJobsInOrderOnItsOwnThread)
{
    std::mutex lock;
    std::vector<int> order;
    std::atomic<int> done { 0 };
    std::atomic<bool> onOtherThread { true };
    const auto caller = std::this_thread::get_id();

    {
        TaskRunner runner;

        for (int i = 0; i < 20; ++i)
            runner.addJob ([&, i]
                           {
                               const std::lock_guard<std::mutex> sl (lock);
                               order.push_back (i);
                               onOtherThread = onOtherThread && std::this_thread::get_id() != caller;
                               // Counted last, so once done reaches 20 every push and thread check
                               // has been made.
                               ++done;
                           });

        while (done < 20)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    std::vector<int> expected (20);
    for (int i = 0; i < 20; ++i)
        expected[(size_t) i] = i;

    EXPECT_EQ (order, expected);
    EXPECT_TRUE (onOtherThread);
}

TEST (TaskRunner, DestructionWaitsForTheRunningJobAndFreesTheQueuedOnes)
{
    std::atomic<bool> started { false }, release { false }, finished { false }, queuedRan { false };
    // The use count shows whether the queued job still exists: 2 while the runner holds its copy,
    // 1 once the job is destroyed.
    auto captured = std::make_shared<int> (0);

    {
        TaskRunner runner;
        runner.addJob ([&]
                       {
                           started = true;
                           while (! release)
                               std::this_thread::sleep_for (std::chrono::milliseconds (1));
                           finished = true;
                       });

        // Until the first job has started it may still be in the queue, and the count of 1 below
        // would not be certain.
        while (! started)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        runner.addJob ([&queuedRan, captured] { queuedRan = true; });
        EXPECT_EQ (runner.getNumQueuedJobs(), 1);
        EXPECT_EQ (captured.use_count(), 2);

        // The running job ends only when release is set, and this thread is about to block in the
        // runner's destructor, so another thread has to set it.
        std::thread releaser ([&] { std::this_thread::sleep_for (std::chrono::milliseconds (50)); release = true; });
        releaser.detach();
    }

    EXPECT_TRUE (finished);
    EXPECT_FALSE (queuedRan);
    EXPECT_EQ (captured.use_count(), 1);
}
