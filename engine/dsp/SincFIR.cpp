#include "SincFIR.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

void SincFIR::design (float newRatio, float gain)
{
    ratio = std::max (1.0f, newRatio);
    inverseRatio = 1.0f / ratio;
    constexpr double pi = 3.14159265358979323846;

    for (int p = 0; p < numPhases; ++p)
    {
        // x is the offset of tap 7 from the read point; tap k sits at x + 7 - k.
        double x = p / 256.0 - 4.0;
        double sum = 0.0;
        double weights[numTaps];

        for (int k = numTaps - 1; k >= 0; --k, x += 1.0)
        {
            const double a = x * pi * inverseRatio;
            const double sinc = a == 0.0 ? 1.0 : std::sin (a) / a;
            const double window = std::cos ((x + 0.5) * 0.39269909);
            weights[k] = window * sinc;
            sum += weights[k];
        }

        for (int k = 0; k < numTaps; ++k)
            taps[p][k] = (float) (weights[k] * gain / sum);
    }

    std::copy (taps[numPhases - 1], taps[numPhases - 1] + numTaps, taps[numPhases]);
}

void SincFIR::makeLinear (float gain)
{
    ratio = 1.0f;
    inverseRatio = 1.0f;

    for (int p = 0; p < numPhases; ++p)
    {
        std::fill (taps[p], taps[p] + numTaps, 0.0f);
        taps[p][3] = (1.0f - (float) p / 256.0f) * gain;
        taps[p][4] = ((float) p / 256.0f) * gain;
    }

    std::copy (taps[numPhases - 1], taps[numPhases - 1] + numTaps, taps[numPhases]);
}

} // namespace Morvex
