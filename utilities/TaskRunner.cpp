/*
 * Runs queued functions on its own thread: addJob appends under the lock and wakes run, which
 * takes one job per pass from the front.
 */
#include "TaskRunner.h"

namespace brackvane_utilities
{

TaskRunner::TaskRunner (const juce::String& threadName)
    : juce::Thread (threadName)
{
    startThread();
}

TaskRunner::~TaskRunner()
{
    stopThread (5000);

    const juce::ScopedLock sl (lock);
    jobs.clear();
}

void TaskRunner::addJob (std::function<void()> job)
{
    {
        const juce::ScopedLock sl (lock);
        jobs.push_back (std::move (job));
    }

    // A notify sent before the thread reaches wait stays pending, so the wake-up is not lost.
    notify();
}

int TaskRunner::getNumQueuedJobs() const
{
    const juce::ScopedLock sl (lock);
    return (int) jobs.size();
}

void TaskRunner::run()
{
    while (! threadShouldExit())
    {
        std::function<void()> job;
        {
            const juce::ScopedLock sl (lock);

            if (! jobs.empty())
            {
                job = std::move (jobs.front());
                jobs.pop_front();
            }
        }

        // Runs outside the lock, so a job may itself call addJob and other threads can queue
        // meanwhile.
        if (job != nullptr)
            job();
        else
            wait (1000);
    }
}

} // namespace brackvane_utilities
