/*
 * Interpolates between audio frames with a table of windowed sinc filters. design fills the table
 * for one ratio and has to run before read, since an unfilled table of zeros makes read answer 0.
 * read picks the two phases around the wanted position and blends their results.
 */
#pragma once

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

namespace Morvex::reference
{

/** The former interpolation kernel set: 16 taps (frames n - 7 .. n + 8) under a Kaiser window
    (beta 6.5) of half-width 8, cut off at the source's Nyquist frequency divided by the ratio,
    257 phases blended pairwise, four SSE lanes. Benchmarks hold the product's kernels against it. */
class FormerSincFIR
{
public:
    static constexpr int numPhases = 256;
    static constexpr int numTaps = 16;
    static constexpr int tapsBefore = 7;

    void design (float ratio)
    {
        constexpr double pi = 3.14159265358979323846, beta = 6.5, halfWidth = 8.0;
        // Sums the power series of the Bessel function I0; each term is the previous one times (x
        // / 2k) squared.
        const auto besselI0 = [] (double x)
        {
            double sum = 1.0, term = 1.0;
            for (int k = 1; k < 40; ++k)
            {
                const double h = x / (2.0 * k);
                term *= h * h;
                sum += term;
            }
            return sum;
        };
        // I0(0) is 1, so taking 1 off makes the window fall to exactly 0 at its edge, and dividing
        // by the peak makes it 1 at the centre.
        const double peak = besselI0 (beta) - 1.0;
        // Ratios below 1 count as 1; a ratio of 2 halves the cutoff.
        const double inverseRatio = 1.0 / std::max (1.0f, ratio);

        // Runs to 256 inclusive, so that the last phase also has a neighbour to blend with.
        for (int p = 0; p <= numPhases; ++p)
        {
            double weights[numTaps], sum = 0.0;
            for (int k = 0; k < numTaps; ++k)
            {
                const double d = (double) (k - tapsBefore) - p / (double) numPhases;
                const double r = d / halfWidth;
                const double window = std::abs (d) >= halfWidth ? 0.0 : (besselI0 (beta * std::sqrt (1.0 - r * r)) - 1.0) / peak;
                const double a = d * pi * inverseRatio;
                weights[k] = window * (a == 0.0 ? 1.0 : std::sin (a) / a);
                sum += weights[k];
            }
            // Dividing by the sum gives each phase a gain of 1 for a constant signal.
            for (int k = 0; k < numTaps; ++k)
                taps[p][k] = (float) (weights[k] / sum);
        }
    }

    float read (const float* frames, double fraction) const noexcept
    {
        // fraction must be at least 0 and below 1, or the row index leaves the table. For 0.3, t =
        // 76.8: row 76 blended 80 percent towards row 77. frames points to frame n - 7 and needs
        // 16 readable values.
        const double t = fraction * numPhases;
        const int p = (int) t;
        const __m128 a = product (frames, taps[p]);
        const __m128 b = product (frames, taps[p + 1]);
        const __m128 v = _mm_add_ps (a, _mm_mul_ps (_mm_set1_ps ((float) (t - (double) p)), _mm_sub_ps (b, a)));
        // Adds the four lanes into one: first the upper pair onto the lower, then the two that
        // remain.
        const __m128 pairs = _mm_add_ps (v, _mm_movehl_ps (v, v));
        return _mm_cvtss_f32 (_mm_add_ss (pairs, _mm_shuffle_ps (pairs, pairs, 1)));
    }

private:
    static __m128 product (const float* a, const float* b) noexcept
    {
        __m128 sum = _mm_mul_ps (_mm_loadu_ps (a), _mm_loadu_ps (b));
        sum = _mm_add_ps (sum, _mm_mul_ps (_mm_loadu_ps (a + 4), _mm_loadu_ps (b + 4)));
        sum = _mm_add_ps (sum, _mm_mul_ps (_mm_loadu_ps (a + 8), _mm_loadu_ps (b + 8)));
        return _mm_add_ps (sum, _mm_mul_ps (_mm_loadu_ps (a + 12), _mm_loadu_ps (b + 12)));
    }

    alignas (64) float taps[numPhases + 1][numTaps] {};
};

} // namespace Morvex::reference
