/*
 * Draws the LFOs' random values, clearing the wrap flag that advance sets so that one wrap gives
 * at most one new value.
 */
#include "engine/dsp/LfoClock.h"

#include "engine/dsp/DspRandom.h"

namespace Morvex
{

float LfoClock::sampleAndHold (float held) noexcept
{
    if (! wrapped)
        return held;
    wrapped = false;
    return DspRandom::bipolar();
}

float LfoClock::smoothRandom (float from, float& previousTarget, float& target, float rate) noexcept
{
    if (wrapped)
    {
        previousTarget = target;
        target = DspRandom::bipolar();
        wrapped = false;
    }
    // Covers a share of the remaining gap: from 0 to 1 at rate 0.25 gives 0.25, then 0.4375.
    return from + (target - from) * rate;
}

} // namespace Morvex
