#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace brackvane_utilities
{

/** The process-wide keeper of the futures of background tasks.

    Every task started by callFunctionOnThread or readInputStreamAsync hands its future here, so
    that no caller ever waits for a task: the future is released on the message thread by the
    first update after its task has ended. Only the framework's shut-down waits, for the tasks
    that still run (a task that never ends holds the shut-down up). Created on first use; a use
    after shut-down creates it again.
*/
class FutureDeleter : public juce::AsyncUpdater,
                      public juce::DeletedAtShutdown
{
public:
    /** Marks the end of one task: set last thing in the task, it lets the update release the
        future at once instead of finding it not ready yet. */
    using EndFlag = std::shared_ptr<std::atomic<bool>>;

    /** Clears the instance first, then waits for every task that still runs. */
    ~FutureDeleter() override;

    /** Keeps a task's future until the task has ended. Any thread. While the keeper shuts down
        it waits for the task here instead, since nobody would release it any more. */
    void keep (std::future<void> future);

    /** As keep, with the flag that the task sets as its last action. */
    void keep (std::future<void> future, EndFlag taskEnded);

    /** Futures kept now: running tasks and ended ones not released yet. */
    int getNumKept() const;

    /** Message thread: releases every invalid future and every future whose task has ended. */
    void handleAsyncUpdate() override;

    /** True when new tasks must not start: the framework's message loop was told to stop, or
        the keeper is shutting down. */
    static bool isClosed();

    /** Called at the end of every task: asks the keeper, when it exists, for an update. */
    static void notifyTaskEnded();

    JUCE_DECLARE_SINGLETON (FutureDeleter, false)

private:
    FutureDeleter() = default;

    struct Kept
    {
        std::future<void> future;
        EndFlag ended; // null for futures handed in without one
    };

    mutable std::mutex lock;
    std::vector<Kept> kept;
    bool closing = false;

    static std::atomic<int> shutDownsInProgress;

    JUCE_DECLARE_NON_COPYABLE (FutureDeleter)
};

} // namespace brackvane_utilities
