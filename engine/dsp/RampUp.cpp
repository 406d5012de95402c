/*
 * Reuses the step magnitude of RampDown with a positive sign, so the two inherited parameters make
 * a climbing ramp.
 */
#include "engine/dsp/RampUp.h"

#include <algorithm>

float RampUp::toValue (int index, float x) const
{
    return index == 0 ? stepFor (x) : x;
}

void RampUp::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    parameters[1] = 0.0f;
}

float RampUp::processSample (float)
{
    parameters[1] = std::min (1.0f, parameters[1] + parameters[0]);
    return parameters[1];
}
