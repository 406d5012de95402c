#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>

namespace brackvane_utilities
{

/** A thread that runs queued jobs one after another, first in, first out. */
class TaskRunner : public juce::Thread
{
public:
    /** Starts the thread. */
    explicit TaskRunner (const juce::String& threadName = "TaskRunner");

    /** Stops the thread, waiting up to 5000 ms for the running job, then frees the jobs that
        never ran. */
    ~TaskRunner() override;

    /** Queues a job and wakes the thread. Any thread. */
    void addJob (std::function<void()> job);

    /** Jobs waiting to run (the running one not counted). */
    int getNumQueuedJobs() const;

    void run() override;

private:
    juce::CriticalSection lock;
    std::deque<std::function<void()>> jobs;

    JUCE_DECLARE_NON_COPYABLE (TaskRunner)
};

} // namespace brackvane_utilities
