/*
 * Computes the curve of a sine oscillator preview by bending the phase in three straight pieces
 * and taking a sine of the result. getCurveValueAt() reads the first four parameter positions.
 * valueAt() uses no object state, so it can be called without a component.
 */
#include "SineDisplayComponent.h"

#include <cmath>

namespace corvant
{

SineDisplayComponent::SineDisplayComponent (Morvex::Controller* c)
    : WaveformPreviewComponent (c, 5, 4)
{
    parameters[1].value = 0.5f;
}

float SineDisplayComponent::getCurveValueAt (float t)
{
    return valueAt (t, getParameterValueAt (0), getParameterValueAt (1), getParameterValueAt (2), getParameterValueAt (3));
}

float SineDisplayComponent::valueAt (float t, float sym, float slope, float sat, float syncPitch)
{
    constexpr float pi = juce::MathConstants<float>::pi;
    const float e = (2.0f * slope - 1.0f) * pi;
    const float g = std::pow (2.0f * sat - 1.0f, 3.0f);
    // At symmetry 0 the middle branch is reached only at w = 0, so this substitute slope just
    // avoids dividing by zero.
    float l = sym != 0.0f ? 1.0f / sym : -0.5f;
    float m = 1.0f / (2.0f - sym);
    const float hs = sym * 0.5f;
    float c, r;

    if (g >= 0.0f)
    {
        r = 10.0f * g + 1.0f;
        c = m - 1.0f;
    }
    else
    {
        // With slope 0.5, saturation 0.25 gives o = 0.875: the pieces meet at sin (0.4375 pi),
        // about 0.98, which r scales back to 1.
        const float o = std::max (0.0001f, g + 1.0f);
        m *= o;
        l *= o;
        c = m - 1.0f;
        r = 1.0f / std::sin (o * pi * 0.5f);
    }

    const float w = wrapSigned (2.0f * t * syncFactor (syncPitch));
    const float y = w < -hs ? m * w + c : w > hs ? m * w - c : l * w;
    const float v = r * std::sin (std::sin (2.0f * pi * y) * e + pi * y);
    return std::isfinite (v) ? juce::jlimit (-1.0f, 1.0f, v) : 0.0f;
}

} // namespace corvant
