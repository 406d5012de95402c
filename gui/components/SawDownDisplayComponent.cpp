/*
 * Computes a falling ramp that is steepened by saturation, clipped to -1..1 and held at -1 once it
 * has run out.
 */
#include "SawDownDisplayComponent.h"

#include <cmath>

namespace corvant
{

SawDownDisplayComponent::SawDownDisplayComponent (Morvex::Controller* c, size_t positions)
    : WaveformPreviewComponent (c, positions, 3)
{
}

float SawDownDisplayComponent::getCurveValueAt (float t)
{
    return valueAt (t, getParameterValueAt (0), getParameterValueAt (1), getParameterValueAt (2));
}

float SawDownDisplayComponent::valueAt (float t, float sym, float sat, float syncPitch)
{
    const float gain = 8.0f * sat * sat + 1.0f;
    const float k = 2.0f - 2.0f * sym;
    const float w = 2.0f * wrapUnit (t * syncFactor (syncPitch)) - 1.0f;

    // k - 1 > w never holds for k <= 0 (w >= -1): the ramp's slope is then never needed
    if (! (k - 1.0f > w))
        return -1.0f;

    // The slope takes the ramp from 1 at w = -1 to -1 at w = k - 1. With sym 0.5, k is 1 and a is
    // -2, so at gain 1 it bottoms out at w = 0.
    const float a = -2.0f / k;
    const float v = (a * w + a + 1.0f) * gain;
    return std::isfinite (v) ? juce::jlimit (-1.0f, 1.0f, v) : 0.0f;
}

} // namespace corvant
