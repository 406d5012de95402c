#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace Morvex
{

/** x limited to lo..hi as std::clamp does it (a NaN passes through); the lane types of the
    vector kernels give their own with the same rule. */
inline float clampTo (float x, float lo, float hi) noexcept
{
    return std::clamp (x, lo, hi);
}

/** Three Chamberlin steps on one held input with the band integrator limited to +-1; returns the
    sum of the three taps of kind `tap` (0 low, 1 band, 2 high, 3 notch).

    The band update band + f (u - d band - low') with low' = low + f band is regrouped as
    (band + (f u - f low)) - (f d + f^2) band, f low carried along as its own sum: the terms that
    need the band run side by side, so the loop the band carries from step to step is an addition,
    a subtraction and the limit (it was five dependent operations). The low integrator and the
    taps hang off that loop.

    T is float, or a type of several lanes (one filter each) with the same operations in the same
    order, so a lane rounds exactly as the scalar filter does. */
template <int tap, typename T>
inline T svfThreeSteps (T u, T f, T d, T& band, T& low) noexcept
{
    const T f2 = f * f;
    const T k = f * d + f2;
    const T fu = f * u;
    T scaledLow = f * low;
    T sum = T (0.0f);
    for (int step = 0; step < 3; ++step)
    {
        const T b = band;
        const T drive = fu - scaledLow;
        low = low + f * b;
        scaledLow = scaledLow + f2 * b;
        band = clampTo ((b + drive) - k * b, -1.0f, 1.0f);
        if constexpr (tap == 0) sum = sum + low;
        else if constexpr (tap == 1) sum = sum + band;
        else if constexpr (tap == 2) sum = sum + (u - d * b - low);
        else sum = sum + (u - d * b);
    }
    return sum;
}

/** One block of a state-variable filter as its sample loop sees it: the glided and guarded
    values, and the integrators with their denormal offset added. The second-stage members are
    used by the 24 dB form only. T as for svfThreeSteps. */
template <typename T>
struct SvfBlock
{
    T level, depth;      // input level, signal-driven cutoff modulation depth
    T f, d, g, d2;       // cutoff, damping, gain, second stage's damping
    T band, low, band2, low2;
    T fn;                // the cutoff of the last sample (modulated or f)
};

/** One input sample through the filter of `block`: one stage or two, the cutoff following the
    signal when `modulated`. */
template <int tap, bool modulated, bool twoStages, typename T>
inline T svfSample (T x, SvfBlock<T>& block) noexcept
{
    const T s = block.level * x;
    if constexpr (modulated)
        block.fn = clampTo (block.f + s * block.depth * block.f, 0.0f, 1.0f);
    const T s1 = svfThreeSteps<tap> (s * block.g, block.fn, block.d, block.band, block.low);
    if constexpr (twoStages)
        return svfThreeSteps<tap> (s1 * block.g, block.fn, block.d2, block.band2, block.low2);
    else
        return s1;
}

/** Calls `body` with the tap kind of a filter mode as a compile-time constant (other modes: low). */
template <typename Body>
inline void withTap (std::uint64_t mode, Body&& body)
{
    switch (mode)
    {
        case 1: body (std::integral_constant<int, 1>()); break;
        case 2: body (std::integral_constant<int, 2>()); break;
        case 3: body (std::integral_constant<int, 3>()); break;
        default: body (std::integral_constant<int, 0>()); break;
    }
}

/** Calls `body` with the tap kind and whether the cutoff follows the signal, both as compile-time
    constants, so neither is decided per sample. */
template <typename Body>
inline void withTapAndModulation (std::uint64_t mode, bool modulated, Body&& body)
{
    withTap (mode, [&] (auto tap) {
        if (modulated)
            body (tap, std::true_type());
        else
            body (tap, std::false_type());
    });
}

} // namespace Morvex
