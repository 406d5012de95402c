#include "SincFIR.h"

#include "engine/dsp/SimdDispatch.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Morvex
{
namespace
{
constexpr double kaiserBeta = 6.5;
constexpr double halfWidth = SincFIR::numTaps / 2;
constexpr double pi = 3.14159265358979323846;

double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;

    for (int k = 1; k < 60; ++k)
    {
        const double h = x / (2.0 * k);
        term *= h * h;
        sum += term;
    }

    return sum;
}

/** A Kaiser window of half-width 24 lowered by its edge value, so it reaches 0 at +-24 and the
    kernel stays continuous as frames enter and leave the 48-frame window. */
double window (double d)
{
    if (std::abs (d) >= halfWidth)
        return 0.0;

    const double r = d / halfWidth;
    static const double peak = besselI0 (kaiserBeta) - 1.0;
    return (besselI0 (kaiserBeta * std::sqrt (1.0 - r * r)) - 1.0) / peak;
}

/** The window at every tap of every phase: the same for all sets, so it is computed once. */
struct WindowTable
{
    double values[SincFIR::numPhases + 1][SincFIR::numTaps];

    WindowTable()
    {
        for (int p = 0; p <= SincFIR::numPhases; ++p)
            for (int k = 0; k < SincFIR::numTaps; ++k)
                values[p][k] = window (offset (p, k));
    }

    /** Offset of tap k's frame from the read point at phase p. */
    static double offset (int p, int k) { return (double) (k - SincFIR::tapsBefore) - p / (double) SincFIR::numPhases; }
};

const WindowTable& windowTable()
{
    static const WindowTable table;
    return table;
}

// The products keep eight partial sums, lane k of each adding the taps k, k + 8, ... in order;
// the blend is applied per lane, then lanes 0-3 and 4-7 are added and summed in one fixed order.
// The plain path holds the eight lanes in two SSE registers, the AVX2 path in one.
inline float sumLanes (__m128 low, __m128 high) noexcept
{
    const __m128 v = _mm_add_ps (low, high);
    const __m128 pairs = _mm_add_ps (v, _mm_movehl_ps (v, v));
    return _mm_cvtss_f32 (_mm_add_ss (pairs, _mm_shuffle_ps (pairs, pairs, 1)));
}

float blendedPlain (const float* s, const float* a, const float* b, float blend) noexcept
{
    __m128 aLow = _mm_mul_ps (_mm_loadu_ps (s), _mm_load_ps (a));
    __m128 aHigh = _mm_mul_ps (_mm_loadu_ps (s + 4), _mm_load_ps (a + 4));
    __m128 bLow = _mm_mul_ps (_mm_loadu_ps (s), _mm_load_ps (b));
    __m128 bHigh = _mm_mul_ps (_mm_loadu_ps (s + 4), _mm_load_ps (b + 4));

    for (int k = 8; k < SincFIR::numTaps; k += 8)
    {
        const __m128 low = _mm_loadu_ps (s + k), high = _mm_loadu_ps (s + k + 4);
        aLow = _mm_add_ps (aLow, _mm_mul_ps (low, _mm_load_ps (a + k)));
        aHigh = _mm_add_ps (aHigh, _mm_mul_ps (high, _mm_load_ps (a + k + 4)));
        bLow = _mm_add_ps (bLow, _mm_mul_ps (low, _mm_load_ps (b + k)));
        bHigh = _mm_add_ps (bHigh, _mm_mul_ps (high, _mm_load_ps (b + k + 4)));
    }

    const __m128 t = _mm_set1_ps (blend);
    return sumLanes (_mm_add_ps (aLow, _mm_mul_ps (t, _mm_sub_ps (bLow, aLow))),
                     _mm_add_ps (aHigh, _mm_mul_ps (t, _mm_sub_ps (bHigh, aHigh))));
}

// blendedAvx2's last step: the blend per lane, then the lanes summed.
VANTOR_TARGET_AVX2 inline float finish (__m256 sumA, __m256 sumB, float blend) noexcept
{
    const __m256 v = _mm256_add_ps (sumA, _mm256_mul_ps (_mm256_set1_ps (blend), _mm256_sub_ps (sumB, sumA)));
    return sumLanes (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
}

VANTOR_TARGET_AVX2 float blendedAvx2 (const float* s, const float* a, const float* b, float blend) noexcept
{
    __m256 x = _mm256_loadu_ps (s);
    __m256 sumA = _mm256_mul_ps (x, _mm256_load_ps (a));
    __m256 sumB = _mm256_mul_ps (x, _mm256_load_ps (b));

    for (int k = 8; k < SincFIR::numTaps; k += 8)
    {
        x = _mm256_loadu_ps (s + k);
        sumA = _mm256_add_ps (sumA, _mm256_mul_ps (x, _mm256_load_ps (a + k)));
        sumB = _mm256_add_ps (sumB, _mm256_mul_ps (x, _mm256_load_ps (b + k)));
    }

    return finish (sumA, sumB, blend);
}

// Four blendedAvx2 products at once, each with its own sums in the same order: the four chains
// of additions overlap instead of waiting on one another.
VANTOR_TARGET_AVX2 void blendedAvx2x4 (const float* const* s, const float* const* a, const float* const* b,
                                       const float* blend, float* out) noexcept
{
    __m256 sumA0 = _mm256_mul_ps (_mm256_loadu_ps (s[0]), _mm256_load_ps (a[0]));
    __m256 sumB0 = _mm256_mul_ps (_mm256_loadu_ps (s[0]), _mm256_load_ps (b[0]));
    __m256 sumA1 = _mm256_mul_ps (_mm256_loadu_ps (s[1]), _mm256_load_ps (a[1]));
    __m256 sumB1 = _mm256_mul_ps (_mm256_loadu_ps (s[1]), _mm256_load_ps (b[1]));
    __m256 sumA2 = _mm256_mul_ps (_mm256_loadu_ps (s[2]), _mm256_load_ps (a[2]));
    __m256 sumB2 = _mm256_mul_ps (_mm256_loadu_ps (s[2]), _mm256_load_ps (b[2]));
    __m256 sumA3 = _mm256_mul_ps (_mm256_loadu_ps (s[3]), _mm256_load_ps (a[3]));
    __m256 sumB3 = _mm256_mul_ps (_mm256_loadu_ps (s[3]), _mm256_load_ps (b[3]));

    for (int k = 8; k < SincFIR::numTaps; k += 8)
    {
        const __m256 x0 = _mm256_loadu_ps (s[0] + k), x1 = _mm256_loadu_ps (s[1] + k);
        const __m256 x2 = _mm256_loadu_ps (s[2] + k), x3 = _mm256_loadu_ps (s[3] + k);
        sumA0 = _mm256_add_ps (sumA0, _mm256_mul_ps (x0, _mm256_load_ps (a[0] + k)));
        sumB0 = _mm256_add_ps (sumB0, _mm256_mul_ps (x0, _mm256_load_ps (b[0] + k)));
        sumA1 = _mm256_add_ps (sumA1, _mm256_mul_ps (x1, _mm256_load_ps (a[1] + k)));
        sumB1 = _mm256_add_ps (sumB1, _mm256_mul_ps (x1, _mm256_load_ps (b[1] + k)));
        sumA2 = _mm256_add_ps (sumA2, _mm256_mul_ps (x2, _mm256_load_ps (a[2] + k)));
        sumB2 = _mm256_add_ps (sumB2, _mm256_mul_ps (x2, _mm256_load_ps (b[2] + k)));
        sumA3 = _mm256_add_ps (sumA3, _mm256_mul_ps (x3, _mm256_load_ps (a[3] + k)));
        sumB3 = _mm256_add_ps (sumB3, _mm256_mul_ps (x3, _mm256_load_ps (b[3] + k)));
    }

    out[0] = finish (sumA0, sumB0, blend[0]);
    out[1] = finish (sumA1, sumB1, blend[1]);
    out[2] = finish (sumA2, sumB2, blend[2]);
    out[3] = finish (sumA3, sumB3, blend[3]);
}
} // namespace

double SincFIR::readRun (const float* frames, double x, double step, float* output, std::size_t count) const noexcept
{
    std::size_t i = 0;

    if (SimdDispatch::useAvx2())
    {
        for (; i + 4 <= count; i += 4)
        {
            const float *s[4], *a[4], *b[4];
            float blend[4];

            // Where read would look for each value: the frames, the two phases and their blend.
            for (int j = 0; j < 4; ++j, x += step)
            {
                const auto g = (std::int64_t) x;
                const auto phase = phaseAt (x - (double) g);
                s[j] = frames + g;
                a[j] = phase.tapsA;
                b[j] = phase.tapsB;
                blend[j] = phase.blend;
            }

            blendedAvx2x4 (s, a, b, blend, output + i);
        }
    }

    for (; i < count; ++i, x += step)
    {
        const auto g = (std::int64_t) x;
        output[i] = read (frames + g, x - (double) g);
    }

    return x;
}

static_assert (SincFIR::numTaps % 8 == 0, "the products run eight lanes");

float SincFIR::blendedProduct (const float* frames, const float* tapsA, const float* tapsB, float blend) noexcept
{
    return SimdDispatch::useAvx2() ? blendedAvx2 (frames, tapsA, tapsB, blend) : blendedPlain (frames, tapsA, tapsB, blend);
}

double SincFIR::cutOffFor (double ratio) noexcept
{
    ratio = std::max (1.0, ratio);
    return ratio <= 2.0 ? (0.5 - 0.0425 * ratio) / ratio : 0.415 / ratio;
}

void SincFIR::design (float newRatio, float gain)
{
    ratio = std::max (1.0f, newRatio);
    const double cutOff = cutOffFor (ratio);
    const auto& windows = windowTable();

    for (int p = 0; p <= numPhases; ++p)
    {
        double weights[numTaps];
        double sum = 0.0;

        for (int k = 0; k < numTaps; ++k)
        {
            const double a = 2.0 * pi * cutOff * WindowTable::offset (p, k);
            weights[k] = windows.values[p][k] * (a == 0.0 ? 1.0 : std::sin (a) / a);
            sum += weights[k];
        }

        for (int k = 0; k < numTaps; ++k)
            taps[p][k] = (float) (weights[k] * gain / sum);
    }
}

void SincFIR::makeLinear (float gain)
{
    ratio = 1.0f;

    for (int p = 0; p <= numPhases; ++p)
    {
        std::fill (taps[p], taps[p] + numTaps, 0.0f);
        taps[p][tapsBefore] = (1.0f - (float) p / numPhases) * gain;
        taps[p][tapsBefore + 1] = ((float) p / numPhases) * gain;
    }
}

} // namespace Morvex
