/*
 * Works in natural logs, so a lookup needs at most one log and one exp, and none where the gain is
 * 1. gain() must get the mode that make() was given, because the constants differ by mode.
 */
#include "DynamicsCurve.h"

#include <cmath>

namespace brackvane::plugins
{

float dynamicsDbToGain (float dB) noexcept
{
    return dB > -100.0f ? std::pow (10.0f, dB * 0.05f) : 0.0f;
}

DynamicsCurve DynamicsCurve::make (float kneeDb, float thresholdGain, float ratio, int mode, bool hard) noexcept
{
    DynamicsCurve c;
    const auto kneeGain = dynamicsDbToGain (kneeDb);
    const auto lnKnee = std::log (kneeGain);

    c.kneeLow = thresholdGain * dynamicsDbToGain (-kneeDb);
    c.kneeHigh = thresholdGain * kneeGain;
    c.lnThreshold = std::log (thresholdGain);
    // This is the end of the knee where the gain is 1. At the other end d is 2 * lnKnee in size,
    // so the exponent is slope * lnKnee, the same as in the outer branch.
    c.kneeEdge = mode == 1 ? c.lnThreshold + lnKnee : c.lnThreshold - lnKnee;

    const auto s = 1.0f - 1.0f / ratio;

    // Ratio 4 gives s = 0.75, so in mode 0 a level 12 dB over the threshold is cut by 9 dB.
    if (mode == 0)
        c.slope = hard ? -1.0f : -s;
    else
        c.slope = hard ? -99.0f : 1.0f - std::pow (100.0f, s);

    // Without a knee this is not finite, but the knee branch is then never taken.
    c.kneeCoefficient = c.slope * 0.25f / lnKnee;
    return c;
}

float DynamicsCurve::gain (float x, int mode) const noexcept
{
    if (x >= kneeLow && x < kneeHigh)
    {
        const auto d = std::log (x) - kneeEdge;
        return std::exp (d * d * kneeCoefficient);
    }

    if (mode == 1)
        return x >= kneeHigh ? 1.0f : std::exp ((lnThreshold - std::log (x)) * slope);

    return x >= kneeHigh ? std::exp ((std::log (x) - lnThreshold) * slope) : 1.0f;
}

} // namespace brackvane::plugins
