/*
 * Serves registered jobs in turn on one background thread and holds listLock through the whole
 * round, so remove waits for running work.
 */
#include "product/EffectBuilder.h"

#include <algorithm>

namespace Morvex
{

EffectBuilder::EffectBuilder() : juce::Thread ("Effect builder")
{
    startThread();
}

EffectBuilder::~EffectBuilder()
{
    stopThread (2000);
}

void EffectBuilder::add (Job& job)
{
    {
        const std::lock_guard<std::mutex> guard (listLock);
        jobs.push_back (&job);
    }

    // Ends the unlimited wait the thread enters while the list is empty.
    notify();
}

void EffectBuilder::remove (Job& job)
{
    const std::lock_guard<std::mutex> guard (listLock);
    jobs.erase (std::remove (jobs.begin(), jobs.end(), &job), jobs.end());
}

void EffectBuilder::run()
{
    while (! threadShouldExit())
    {
        bool any = false;

        {
            const std::lock_guard<std::mutex> guard (listLock);
            any = ! jobs.empty();

            // The mutex is not recursive, so a job must not call add or remove from here.
            for (auto* job : jobs)
                job->runPendingWork();
        }

        wait (any ? pollMilliseconds : -1);
    }
}

} // namespace Morvex
