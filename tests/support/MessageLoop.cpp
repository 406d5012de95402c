/*
 * Runs the JUCE message loop in single steps, so that a test keeps control between messages. The
 * condition is asked before the clock, so it is checked once even with a limit of 0.
 */
#include "MessageLoop.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The Linux message loop's own single step (juce_linux_Messaging.cpp).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vantor_test
{

bool runMessageLoopUntil (const std::function<bool()>& done, int limitMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + limitMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

void dispatchPendingMessages()
{
    // The bound ends the loop when messages keep posting new ones.
    for (int pass = 0; pass < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++pass)
    {
    }
}

void runMessageLoopFor (int ms)
{
    runMessageLoopUntil ([] { return false; }, ms);
}

} // namespace vantor_test
