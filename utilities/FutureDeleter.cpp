#include "FutureDeleter.h"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace brackvane_utilities
{

JUCE_IMPLEMENT_SINGLETON (FutureDeleter)

std::atomic<int> FutureDeleter::shutDownsInProgress { 0 };

FutureDeleter::~FutureDeleter()
{
    ++shutDownsInProgress;
    clearSingletonInstance();

    std::vector<Kept> remaining;
    {
        const std::lock_guard<std::mutex> sl (lock);
        closing = true;
        remaining.swap (kept);
    }

    // Outside the lock: a task that is still running may call keep() before it ends.
    remaining.clear();
    --shutDownsInProgress;
}

void FutureDeleter::keep (std::future<void> future)
{
    keep (std::move (future), nullptr);
}

void FutureDeleter::keep (std::future<void> future, EndFlag taskEnded)
{
    {
        const std::lock_guard<std::mutex> sl (lock);

        if (! closing)
        {
            kept.push_back ({ std::move (future), std::move (taskEnded) });
            return;
        }
    }

    if (future.valid())
        future.wait();
}

int FutureDeleter::getNumKept() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return (int) kept.size();
}

void FutureDeleter::handleAsyncUpdate()
{
    std::vector<Kept> finished;

    {
        const std::lock_guard<std::mutex> sl (lock);

        const auto isOver = [] (Kept& k)
        {
            if (! k.future.valid())
                return true;

            // A task that set its end flag has only its return left: the wait is momentary.
            if (k.ended != nullptr && k.ended->load())
            {
                k.future.wait();
                return true;
            }

            return k.future.wait_for (std::chrono::seconds (0)) == std::future_status::ready;
        };

        const auto firstOver = std::stable_partition (kept.begin(), kept.end(), [&] (Kept& k) { return ! isOver (k); });
        std::move (firstOver, kept.end(), std::back_inserter (finished));
        kept.erase (firstOver, kept.end());
    }

    // Released outside the lock: a task's state holds its callbacks, whose captures may start
    // new tasks when they are destroyed.
    finished.clear();
}

bool FutureDeleter::isClosed()
{
    if (shutDownsInProgress.load() > 0)
        return true;

    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->hasStopMessageBeenSent();
}

void FutureDeleter::notifyTaskEnded()
{
    if (auto* instance = getInstanceWithoutCreating())
        instance->triggerAsyncUpdate();
}

} // namespace brackvane_utilities
