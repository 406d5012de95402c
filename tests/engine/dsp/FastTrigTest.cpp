/*
 * Checks the fast sine, tangent and quarter sine against the standard library's double-precision
 * functions. Each sweep keeps the worst error it meets and compares it with one bound at the end,
 * then single calls pin the values at the ends of the range. The reference takes the same float
 * argument as the fast function, so rounding that argument does not count as an error.
 */
#include "engine/dsp/FastTrig.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (FastTrig, SineStaysWithinFloatRoundingOverTheCutoffRange)
{
    double worst = 0.0;
    for (int i = 1; i <= 100000; ++i)
    {
        // Starts from i = 1 because the error is relative: at 0 the exact sine is 0 and the
        // division would fail.
        const float x = (float) (1.5707963267948966 * i / 100000.0);
        const double exact = std::sin ((double) x);
        worst = std::max (worst, std::abs (Morvex::FastTrig::sine (x) - exact) / exact);
        ASSERT_LT (std::abs (Morvex::FastTrig::sine ((double) x) - exact), 1.0e-11) << x;
    }
    EXPECT_LT (worst, 1.2e-7);
    EXPECT_EQ (Morvex::FastTrig::sine (1.5707964f), 1.0f);
    EXPECT_EQ (Morvex::FastTrig::sine (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (Morvex::FastTrig::sine (-0.5f), -std::sin (0.5f));
}

TEST (FastTrig, TangentKeepsTheCutoffWithinATenthOfACent)
{
    // tan (pi fc) read back as a cutoff: atan (g) / pi against fc, in cents.
    double worstCents = 0.0;
    for (int i = 1; i < 20000; ++i)
    {
        const float fc = 0.5f * (float) i / 20000.0f;
        const float g = Morvex::FastTrig::tangent (3.14159265f * fc);
        const double readBack = std::atan ((double) g) / 3.141592653589793;
        // Goes through the library tangent and the same atan, so only the error of the fast
        // tangent is left. The bound of 0.1 cent allows a ratio of about 1.00006.
        const double exact = std::atan (std::tan ((double) (3.14159265f * fc))) / 3.141592653589793;
        worstCents = std::max (worstCents, std::abs (1200.0 * std::log2 (readBack / exact)));
    }
    EXPECT_LT (worstCents, 0.1);

    // Just past the pole the float argument lies beyond pi/2: a large negative value, never NaN.
    const float top = Morvex::FastTrig::tangent (3.14159265f * 0.5f);
    EXPECT_TRUE (std::isfinite (top));
    // Compares by ratio because the value is near -2.3e7, where an absolute tolerance would mean
    // little; a wrong sign would give -1.
    EXPECT_NEAR (top / std::tan ((double) (3.14159265f * 0.5f)), 1.0, 1.0e-6);
    EXPECT_EQ (Morvex::FastTrig::tangent (0.0f), 0.0f);
}

TEST (FastTrig, QuarterSineFollowsTheSineWithinItsTableError)
{
    double worst = 0.0;
    for (int i = 0; i <= 100000; ++i)
    {
        const float a = (float) i / 100000.0f;
        worst = std::max (worst, std::abs (Morvex::FastTrig::quarterSine (a) - std::sin ((double) a * 1.5707963267948966)));
    }
    EXPECT_LT (worst, 1.0e-7);
    EXPECT_EQ (Morvex::FastTrig::quarterSine (0.0f), 0.0f);
    EXPECT_EQ (Morvex::FastTrig::quarterSine (1.0f), 1.0f);
    EXPECT_EQ (Morvex::FastTrig::quarterSine (3.0f), 1.0f); // clamped
    EXPECT_EQ (Morvex::FastTrig::quarterSine (-1.0f), 0.0f);
    EXPECT_EQ (Morvex::FastTrig::quarterSine (std::nanf ("")), 0.0f); // never an index from NaN
}
