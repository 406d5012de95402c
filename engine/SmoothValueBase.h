#pragma once

namespace Morvex
{

/** Base of the parameter smoothers that DSP blocks hold by value.

    A block sets the target from setParameter and takes one `next` per sample or per block.
    Owners may jump straight to the target with `jumpToTarget`.
*/
class SmoothValueBase
{
public:
    virtual ~SmoothValueBase() = default;

    /** The value for the next sample or block. Default: the current value, unchanged. */
    virtual float next() { return current; }

    /** Stores a new target and starts moving when it differs from the stored one (a NaN always
        differs); an equal target changes nothing. */
    virtual void setTarget (float newTarget)
    {
        if (newTarget != target)
        {
            target = newTarget;
            moving = true;
        }
    }

    /** Lands on the target at once and stops moving. */
    void jumpToTarget() noexcept
    {
        current = target;
        moving = false;
    }

    bool moving = false;
    float current = 0.0f;
    float target = 0.0f;
};

} // namespace Morvex
