/*
 * Checks that a task runner reports the end of its background job through a timer on the message
 * thread, and that destroying it waits for a job still running.
 */
#include "presets/TaskRunner.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace corvant;
using namespace vantor_test;

namespace
{
struct CountingTask : TaskRunner
{
    explicit CountingTask (std::function<void()> job, bool stopWhenFinished)
        : stopOnFinish (stopWhenFinished)
    {
        // No thread is started without a job, so the flag is set by hand.
        if (job == nullptr)
            finished = true;
        else
            startTask (std::move (job), 20);
    }

    void taskFinished() override
    {
        ++calls;

        if (stopOnFinish)
            stopTimer();
    }

    const bool stopOnFinish;
    int calls = 0;
};
} // namespace

TEST (PresetTaskRunner, ReportsTheEndOfItsJobOnTheMessageThread)
{
    std::atomic<bool> release { false };
    CountingTask task ([&] { while (! release) juce::Thread::sleep (1); }, false);

    runMessageLoopFor (100);
    EXPECT_EQ (task.calls, 0); // still running

    release = true;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return task.calls >= 3; }, 2000)); // again every period
}

TEST (PresetTaskRunner, ATaskWithoutWorkIsNeverFinishedAndDestroyedAtOnce)
{
    {
        CountingTask idle (nullptr, true);
        runMessageLoopFor (100);
        EXPECT_EQ (idle.calls, 0);
        EXPECT_TRUE (idle.finished);
    }

    // Declared outside the block because the job still writes to it while the task is being
    // destroyed.
    std::atomic<bool> jobReturned { false };
    {
        CountingTask running ([&] { juce::Thread::sleep (200); jobReturned = true; }, true);
    }
    EXPECT_TRUE (jobReturned); // destruction waited for the job
}
