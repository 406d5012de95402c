#pragma once

#include <juce_core/juce_core.h>

namespace brackvane_utilities
{

/** Real-time threads: asks for real-time scheduling and, where the system refuses it (no
    privilege, no real-time budget), runs the same thread at normal high priority instead. A
    thread that did not get its priority still runs.
*/
struct RealtimeThreads
{
    /** Starts thread with the real-time options (priority 0..10 on JUCE's scale, the expected
        work per period in milliseconds); falls back to juce::Thread::Priority::highest. Answers
        whether real-time scheduling was granted. Does nothing (and answers false) for a thread
        that is already running. */
    static bool start (juce::Thread& thread, const juce::Thread::RealtimeOptions& options);
};

} // namespace brackvane_utilities
