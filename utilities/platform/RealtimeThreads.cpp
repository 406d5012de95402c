/*
 * Tries real-time scheduling first, then an ordinary start at highest priority, so a false result
 * can still leave the thread running.
 */
#include "utilities/platform/RealtimeThreads.h"

namespace brackvane_utilities
{

bool RealtimeThreads::start (juce::Thread& thread, const juce::Thread::RealtimeOptions& options)
{
    if (thread.isThreadRunning())
        return false;

    if (thread.startRealtimeThread (options))
        return true;

    thread.startThread (juce::Thread::Priority::highest);
    return false;
}

} // namespace brackvane_utilities
