/*
 * Turns a polled foreground test into calls made only on a change of state.
 */
#include "ProcessForegroundStateWatcher.h"

#include "platform/ForegroundWindow.h"

namespace brackvane_utilities
{

ProcessForegroundStateWatcher::ProcessForegroundStateWatcher() = default;

ProcessForegroundStateWatcher::~ProcessForegroundStateWatcher()
{
    function = nullptr;
    stopTimer();
}

void ProcessForegroundStateWatcher::setFunction (std::function<void (bool)> newFunction)
{
    function = std::move (newFunction);

    // Replacing the function keeps lastState, so the new one hears nothing until the state next
    // changes.
    if (function != nullptr)
        startTimer (500);
    else
        stopTimer();
}

void ProcessForegroundStateWatcher::timerCallback()
{
    const bool foreground = ForegroundWindow::belongsToThisProcess();

    if (foreground == lastState)
        return;

    // Stored before the call, so getLastState() already gives the new state inside the function.
    lastState = foreground;

    if (function != nullptr)
        function (foreground);
}

} // namespace brackvane_utilities
