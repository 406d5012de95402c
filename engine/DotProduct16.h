#pragma once

#include <xmmintrin.h>

namespace Morvex
{

/** The 16-tap products of sinc interpolation, four lanes at a time (SSE, part of every x86-64).
    The lanes are summed in one fixed order, so every caller gets the same rounding. */
namespace dot16_detail
{
inline float horizontalSum (__m128 v) noexcept
{
    const __m128 pairs = _mm_add_ps (v, _mm_movehl_ps (v, v));
    return _mm_cvtss_f32 (_mm_add_ss (pairs, _mm_shuffle_ps (pairs, pairs, 1)));
}

inline __m128 product (const float* a, const float* b) noexcept
{
    __m128 sum = _mm_mul_ps (_mm_loadu_ps (a), _mm_loadu_ps (b));
    sum = _mm_add_ps (sum, _mm_mul_ps (_mm_loadu_ps (a + 4), _mm_loadu_ps (b + 4)));
    sum = _mm_add_ps (sum, _mm_mul_ps (_mm_loadu_ps (a + 8), _mm_loadu_ps (b + 8)));
    return _mm_add_ps (sum, _mm_mul_ps (_mm_loadu_ps (a + 12), _mm_loadu_ps (b + 12)));
}
} // namespace dot16_detail

/** The sum of a[k] x b[k] for k = 0..15. */
inline float dotProduct16 (const float* a, const float* b) noexcept
{
    return dot16_detail::horizontalSum (dot16_detail::product (a, b));
}

/** The product of 16 samples with the taps blended between two neighbouring kernels:
    (1 - blend) x (samples . tapsA) + blend x (samples . tapsB). */
inline float blendedProduct16 (const float* samples, const float* tapsA, const float* tapsB, float blend) noexcept
{
    const __m128 a = dot16_detail::product (samples, tapsA);
    const __m128 b = dot16_detail::product (samples, tapsB);
    return dot16_detail::horizontalSum (_mm_add_ps (a, _mm_mul_ps (_mm_set1_ps (blend), _mm_sub_ps (b, a))));
}

} // namespace Morvex
