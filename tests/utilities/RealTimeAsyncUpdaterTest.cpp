/*
 * Checks that triggers, including those from another thread, turn into calls of handleAsyncUpdate
 * on the message thread. The tests trigger a CountingUpdater and then run the message loop, which
 * delivers the call. They also check that repeated triggers merge, that triggering allocates
 * nothing, and that cancelled or deleted updaters stay silent.
 */
#include "utilities/RealTimeAsyncUpdater.h"

#include "support/MessageLoop.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace brackvane_utilities;

namespace
{
struct CountingUpdater : RealTimeAsyncUpdater
{
    void handleAsyncUpdate() override
    {
        // Once false it stays false, so a single call on a wrong thread is still visible at the
        // end.
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        ++calls;
    }

    std::atomic<int> calls { 0 };
    bool onMessageThread = true;
};
} // namespace

TEST (RealTimeAsyncUpdater, TriggersFromAnotherThreadGiveOneCallOnTheMessageThread)
{
    CountingUpdater updater;
    std::int64_t allocations = -1;

    std::thread audio ([&]
    {
        // Created inside the thread, so the cost of starting the thread is not counted.
        vantor_test::AllocationCounter counter;

        for (int i = 0; i < 1000; ++i)
            updater.triggerAsyncUpdate();

        allocations = counter.count();
    });
    audio.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (updater.isUpdatePending());
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return updater.calls > 0; }));
    // Runs on for a while so that surplus calls from the 1000 triggers would have time to arrive.
    vantor_test::runMessageLoopFor (50);
    EXPECT_EQ (updater.calls, 1);
    EXPECT_TRUE (updater.onMessageThread);
    EXPECT_FALSE (updater.isUpdatePending());

    updater.triggerAsyncUpdate();
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return updater.calls == 2; }));
}

TEST (RealTimeAsyncUpdater, CancelledOrDeletedUpdatersAreNotCalled)
{
    CountingUpdater kept;
    kept.triggerAsyncUpdate();
    kept.cancelPendingUpdate();

    auto gone = std::make_unique<CountingUpdater>();
    gone->triggerAsyncUpdate();
    gone.reset();

    // Its call proves that the loop delivered updates, so the zero for kept is not just a loop
    // that did not run.
    CountingUpdater witness;
    witness.triggerAsyncUpdate();

    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return witness.calls > 0; }));
    EXPECT_EQ (kept.calls, 0);
}
