#include "SincFIR.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{
namespace
{
constexpr double kaiserBeta = 6.5;
constexpr double halfWidth = SincFIR::numTaps / 2;

double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;

    for (int k = 1; k < 40; ++k)
    {
        const double h = x / (2.0 * k);
        term *= h * h;
        sum += term;
    }

    return sum;
}

/** A Kaiser window of half-width 8 lowered by its edge value, so it reaches 0 at +-8 and the
    kernel stays continuous as frames enter and leave the 16-frame window. */
double window (double d)
{
    if (std::abs (d) >= halfWidth)
        return 0.0;

    const double r = d / halfWidth;
    static const double peak = besselI0 (kaiserBeta) - 1.0;
    return (besselI0 (kaiserBeta * std::sqrt (1.0 - r * r)) - 1.0) / peak;
}
} // namespace

void SincFIR::design (float newRatio, float gain)
{
    ratio = std::max (1.0f, newRatio);
    inverseRatio = 1.0f / ratio;
    constexpr double pi = 3.14159265358979323846;

    for (int p = 0; p <= numPhases; ++p)
    {
        double weights[numTaps];
        double sum = 0.0;

        for (int k = 0; k < numTaps; ++k)
        {
            // Offset of tap k's frame from the read point.
            const double d = (double) (k - tapsBefore) - p / (double) numPhases;
            const double a = d * pi * inverseRatio;
            weights[k] = window (d) * (a == 0.0 ? 1.0 : std::sin (a) / a);
            sum += weights[k];
        }

        for (int k = 0; k < numTaps; ++k)
            taps[p][k] = (float) (weights[k] * gain / sum);
    }
}

void SincFIR::makeLinear (float gain)
{
    ratio = 1.0f;
    inverseRatio = 1.0f;

    for (int p = 0; p <= numPhases; ++p)
    {
        std::fill (taps[p], taps[p] + numTaps, 0.0f);
        taps[p][tapsBefore] = (1.0f - (float) p / numPhases) * gain;
        taps[p][tapsBefore + 1] = ((float) p / numPhases) * gain;
    }
}

} // namespace Morvex
