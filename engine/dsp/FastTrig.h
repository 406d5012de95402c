#pragma once

namespace Morvex
{

/** Polynomial sine and tangent for filter coefficients on the audio path, where a library call
    per block or per sample costs more than the filter.

    `sine` is the odd Taylor polynomial to x^11 in float: below 3e-7 relative error on
    [-pi/2, pi/2], a cutoff error far below 0.01 cent. `tangent` works in double on [0, pi/2]
    (sin x / sin (pi/2 - x)), so it follows the pole at pi/2 as closely as the float argument
    allows (a float just above pi/2 gives a large negative value, as std::tan does).
*/
struct FastTrig
{
    static float sine (float x) noexcept
    {
        // Estrin's scheme: short latency where a filter feeds its own coefficient back.
        const float y = x * x, y2 = y * y;
        const float a = y * (-1.0f / 6.0f) + 1.0f;
        const float b = y * (-1.0f / 5040.0f) + 1.0f / 120.0f;
        const float c = y * (-1.0f / 39916800.0f) + 1.0f / 362880.0f;
        return x * (a + y2 * (b + y2 * c));
    }

    static double sine (double x) noexcept
    {
        const double y = x * x;
        double p = 1.0 / 1307674368000.0;              // 1/15!
        p = y * -p + 1.0 / 6227020800.0;               // 1/13!
        p = y * p - 1.0 / 39916800.0;
        p = y * p + 1.0 / 362880.0;
        p = y * p - 1.0 / 5040.0;
        p = y * p + 1.0 / 120.0;
        p = y * p - 1.0 / 6.0;
        return x + x * y * p;
    }

    static float tangent (float x) noexcept
    {
        constexpr double halfPi = 1.5707963267948966;
        return (float) (sine ((double) x) / sine (halfPi - (double) x));
    }
};

} // namespace Morvex
