/*
 * Runs one job through std::async and polls its future from a timer.
 */
#include "TaskRunner.h"

namespace corvant
{

TaskRunner::TaskRunner() = default;

TaskRunner::~TaskRunner()
{
    waitForTask();
    stopTimer();
}

void TaskRunner::startTask (std::function<void()> job, int timerPeriodMs)
{
    jassert (! task.valid());
    task = std::async (std::launch::async, std::move (job));
    startTimer (timerPeriodMs);
}

void TaskRunner::waitForTask()
{
    if (task.valid())
        task.wait();
}

void TaskRunner::timerCallback()
{
    // A zero wait only asks for the state. The future stays valid because get is not called, so
    // later ticks pass this test too.
    if (task.valid() && task.wait_for (std::chrono::seconds (0)) == std::future_status::ready)
        taskFinished();
}

} // namespace corvant
