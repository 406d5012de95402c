/*
 * Computes the triangle preview from three straight pieces, then amplifies and clips it.
 * getCurveValueAt() supplies the parameters, and valueAt() uses no object state.
 */
#include "TriangleDisplayComponent.h"

#include <cmath>

namespace corvant
{

TriangleDisplayComponent::TriangleDisplayComponent (Morvex::Controller* c)
    : WaveformPreviewComponent (c, 4, 3)
{
}

float TriangleDisplayComponent::getCurveValueAt (float t)
{
    return valueAt (t, getParameterValueAt (0), getParameterValueAt (1), getParameterValueAt (2));
}

float TriangleDisplayComponent::valueAt (float t, float sym, float sat, float syncPitch)
{
    const float gain = 8.0f * sat * sat + 1.0f;
    // s is half the width of the middle ramp. Symmetry 0 gives s = 0.5, k = 2, a = -2 and b = -2,
    // so the pieces meet at -1 and 1.
    const float s = 0.5f - 0.5f * sym;
    // At symmetry 1 the ramp has no width, and only w = 0 uses k, so 1 merely avoids dividing by
    // zero.
    const float k = s != 0.0f ? 1.0f / s : 1.0f;
    const float a = -1.0f / (1.0f - s);
    const float b = a * s - 1.0f;
    const float w = wrapSigned (2.0f * t * syncFactor (syncPitch));
    const float y = w < -s ? a * w + b : w > s ? a * w - b : k * w;
    const float v = y * gain;
    return std::isfinite (v) ? juce::jlimit (-1.0f, 1.0f, v) : 0.0f;
}

} // namespace corvant
