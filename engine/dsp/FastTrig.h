#pragma once

namespace Morvex
{

/** Polynomial sine and tangent for filter coefficients on the audio path, where a library call
    per block or per sample costs more than the filter.

    `sine` is the odd Taylor polynomial to x^15, evaluated in double: within float rounding on
    [-pi/2, pi/2] (sine of the float nearest pi/2 is exactly 1), so a cutoff read back from it is
    as exact as the float argument. `tangent` works in double on [0, pi/2]
    (sin x / sin (pi/2 - x)), so it follows the pole at pi/2 as closely as the float argument
    allows (a float just above pi/2 gives a large negative value, as std::tan does).
*/
struct FastTrig
{
    static float sine (float x) noexcept
    {
        // Estrin's scheme in double: short latency where a filter feeds its own coefficient back,
        // and the float result is the correctly rounded sine almost everywhere (1 at pi/2).
        const double z = x, y = z * z, y2 = y * y;
        const double a = y * (-1.0 / 6.0) + 1.0;
        const double b = y * (-1.0 / 5040.0) + 1.0 / 120.0;
        const double c = y * (-1.0 / 39916800.0) + 1.0 / 362880.0;
        const double d = y * (-1.0 / 1307674368000.0) + 1.0 / 6227020800.0;
        return (float) (z * (a + y2 * (b + y2 * (c + y2 * d))));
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
