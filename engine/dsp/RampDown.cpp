/*
 * Counts a stored value down to 0 by adding a negative step per call.
 */
#include "engine/dsp/RampDown.h"

#include <algorithm>

RampDown::RampDown()
{
    setNumParameters (2);
}

float RampDown::stepFor (float x) const noexcept
{
    // x = 0.5 gives 0.0625 * 20 = 1.25 seconds; x <= 0 avoids the division and finishes in one
    // call.
    return x <= 0.0f ? 1.0f : 1.0f / (x * x * x * x * 20.0f * blocksPerSecond);
}

float RampDown::toValue (int index, float x) const
{
    return index == 0 ? -stepFor (x) : x;
}

void RampDown::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    parameters[1] = 1.0f;
}

float RampDown::processSample (float)
{
    parameters[1] = std::max (0.0f, parameters[1] + parameters[0]);
    return parameters[1];
}
