#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <future>

namespace corvant
{

/** Base of a one-shot background task whose end is noticed on the message thread by polling.

    A derived task calls startTask with its job; the runner's timer then asks the job's future,
    without waiting, whether it has returned, and once it has calls taskFinished on every tick
    until the derived task stops the timer or deletes itself (allowed from taskFinished).
    `finished` is the job's stop flag: the owner sets it to ask a running job to return, and the
    job polls it between its steps. Destroying the runner waits for a running job.
*/
class TaskRunner : public juce::Timer
{
public:
    TaskRunner();

    /** Waits until the job has returned, then stops the timer. */
    ~TaskRunner() override;

    void timerCallback() override;

    /** Message thread, from the first tick after the job returned. */
    virtual void taskFinished() = 0;

    /** True once the job is on its way out or was never started; settable from any thread. */
    std::atomic<bool> finished { false };

protected:
    /** Starts the job on a new thread at once, then the timer with the given period. */
    void startTask (std::function<void()> job, int timerPeriodMs = 100);

    /** Waits for a running job (nothing when none was started). */
    void waitForTask();

private:
    std::future<void> task;

    JUCE_DECLARE_NON_COPYABLE (TaskRunner)
};

} // namespace corvant
