#pragma once

#include <functional>

namespace vantor_test
{

/** Dispatches messages on this (the message) thread until `done` returns true or `limitMs` has
    passed; returns the last answer of `done`. JUCE 7.0.5 offers no dispatch loop with a time
    limit while modal loops are off. */
bool runMessageLoopUntil (const std::function<bool()>& done, int limitMs = 5000);

/** Dispatches every message waiting on this thread now (and what they post meanwhile), so that
    whatever an event has queued has run. */
void dispatchPendingMessages();

/** Dispatches messages on this thread for `ms` milliseconds. */
void runMessageLoopFor (int ms);

} // namespace vantor_test
