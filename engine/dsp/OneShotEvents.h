#pragma once

#include <algorithm>
#include <cmath>

namespace Morvex
{

/** Event-count rules shared by the one-shot sources. */
struct OneShotEvents
{
    /** The number of events for a stored "events - 1" value: truncated + 1, at least 1. */
    static int countFor (float eventsMinusOne) noexcept
    {
        if (! (eventsMinusOne >= 0.0f))
            return 1;
        return (int) std::min (eventsMinusOne, 1.0e6f) + 1;
    }

    /** Counts of 100 or more repeat without end: their counter is never stored. */
    static bool repeatsForever (int count) noexcept { return count >= 100; }
};

} // namespace Morvex
