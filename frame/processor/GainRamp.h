#pragma once

namespace brackvane::plugins
{

/** A value that moves linearly to a new target over a fixed number of steps. */
struct GainRamp
{
    float current = 0.0f, target = 0.0f, step = 0.0f;
    int remaining = 0, length = 0;

    void setTarget (float newTarget) noexcept
    {
        if (newTarget == target)
            return;

        target = newTarget;
        remaining = length;

        if (length > 0)
            step = (target - current) / (float) length;
        else
            current = target;
    }

    /** Advances one step while ramping; the value to use now. */
    float next() noexcept
    {
        if (remaining <= 0)
            return target;

        current += step;
        --remaining;
        return current;
    }

    /** Jumps to the target and sets the ramp length for later targets. */
    void reset (int newLength) noexcept
    {
        remaining = 0;
        length = newLength;
        current = target;
    }
};

} // namespace brackvane::plugins
