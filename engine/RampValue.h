#pragma once

#include "engine/SmoothValueBase.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

/** A linear smoother: each `next` moves the current value by `step` toward the target and lands
    exactly on it when it reaches or would pass it, which stops the ramp. `step` is a positive
    amount per call, set by the owner (0.1 after construction). Never allocates.
*/
class RampValue : public SmoothValueBase
{
public:
    float next() override
    {
        if (! moving)
            return current;

        const float distance = target - current;

        // Written so that a NaN target lands at once instead of ramping forever.
        if (! (std::abs (distance) > step))
        {
            current = target;
            moving = false;
        }
        else
        {
            current += std::copysign (step, distance);
        }

        return current;
    }

    /** Sets the step so that a ramp across a distance of 1 takes `milliseconds` at the sample
        rate (one sample at the least). */
    void setUnitRampTime (float sampleRate, float milliseconds) noexcept
    {
        step = 1.0f / std::max (1.0f, sampleRate * milliseconds / 1000.0f);
    }

    float step = 0.1f;
};

} // namespace Morvex
