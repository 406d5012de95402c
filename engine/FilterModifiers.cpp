/*
 * Steps three modifiers that share state and rate, each calling refresh with b first so that a
 * changed b already counts in the same step.
 */
#include "engine/FilterModifiers.h"

#include <algorithm>

namespace Morvex
{

float ModFilter::modify (float a, float b)
{
    refresh (b);
    state = (1.0f - rate) * state + rate * a;
    return state;
}

void ModFilter::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    state = 0.0f;
    lastControl = -100.0f;
}

float ModLag::modify (float a, float b)
{
    refresh (b);
    // With state 0.25, rate 0.5 and a at 0.5, successive steps give 0.75, 0.25, 0.75.
    const float moved = a > state ? state + rate : (a < state ? state - rate : a);
    state = std::clamp (moved, -1.0f, 1.0f);
    return state;
}

float ModRamp0::modify (float a, float b)
{
    refresh (b);
    state = std::min (a > 0.0f ? state + rate : 0.0f, 1.0f);
    return state;
}

} // namespace Morvex
