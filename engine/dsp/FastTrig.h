#pragma once

#include <array>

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

    /** sin (a pi / 2) for a in 0..1 (clamped; NaN reads 0) from a 4096-step table with linear interpolation:
        within 4e-8 of the sine, exact at 0 and 1, and of shorter latency than any polynomial,
        for a coefficient computed every sample inside a feedback loop. */
    static float quarterSine (float a) noexcept
    {
        const float x = (a > 0.0f ? (a < 1.0f ? a : 1.0f) : 0.0f) * (float) quarterSteps; // NaN gives 0
        const int i = (int) x;
        const QuarterSineStep& step = quarterSineTable()[i];
        return step.value + (x - (float) i) * step.slope;
    }

    static float tangent (float x) noexcept
    {
        constexpr double halfPi = 1.5707963267948966;
        return (float) (sine ((double) x) / sine (halfPi - (double) x));
    }

private:
    static constexpr int quarterSteps = 4096;
    struct QuarterSineStep
    {
        float value, slope;
    };

    /** The table, built on first use (the first call from a constructor or prepare keeps it off the
        audio thread). */
    static const QuarterSineStep* quarterSineTable() noexcept
    {
        static const auto table = [] {
            std::array<QuarterSineStep, quarterSteps + 1> t {};
            for (int i = 0; i <= quarterSteps; ++i)
            {
                const float here = (float) sine ((double) i / quarterSteps * 1.5707963267948966);
                const float next = (float) sine ((double) (i + 1) / quarterSteps * 1.5707963267948966);
                t[(std::size_t) i] = { here, i < quarterSteps ? next - here : 0.0f };
            }
            return t;
        }();
        return table.data();
    }
};

} // namespace Morvex
