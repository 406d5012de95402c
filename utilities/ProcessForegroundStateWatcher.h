#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace brackvane_utilities
{

/** Reports whether this process has a window in front, polling every 500 ms while it has a
    function to call.

    The function is called on the message thread with the new state whenever it differs from the
    last one; the last state starts false, so the first report comes at the first poll at which
    the process is in front (or no window is in front at all).
*/
class ProcessForegroundStateWatcher : public juce::Timer
{
public:
    ProcessForegroundStateWatcher();

    /** Drops the function, then stops polling. */
    ~ProcessForegroundStateWatcher() override;

    /** Sets the function; polling runs while one is set and stops when it is empty. */
    void setFunction (std::function<void (bool)> newFunction);

    /** The state of the last poll that changed it. */
    bool getLastState() const noexcept { return lastState; }

    /** One poll. */
    void timerCallback() override;

private:
    std::function<void (bool)> function;
    bool lastState = false;

    JUCE_DECLARE_NON_COPYABLE (ProcessForegroundStateWatcher)
};

} // namespace brackvane_utilities
