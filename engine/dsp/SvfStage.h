#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace Morvex
{

/** Three Chamberlin steps on one held input with the band integrator limited to +-1; returns the
    sum of the three taps of kind `tap` (0 low, 1 band, 2 high, 3 notch).

    The band update band + f (u - d band - low') with low' = low + f band is regrouped as
    (band + (f u - f low)) - (f d + f^2) band, f low carried along as its own sum: the terms that
    need the band run side by side, so the loop the band carries from step to step is an addition,
    a subtraction and the limit (it was five dependent operations). The low integrator and the
    taps hang off that loop. */
template <int tap>
inline float svfThreeSteps (float u, float f, float d, float& band, float& low) noexcept
{
    const float f2 = f * f;
    const float k = f * d + f2;
    const float fu = f * u;
    float scaledLow = f * low;
    float sum = 0.0f;
    for (int step = 0; step < 3; ++step)
    {
        const float b = band;
        const float drive = fu - scaledLow;
        low += f * b;
        scaledLow += f2 * b;
        band = std::clamp ((b + drive) - k * b, -1.0f, 1.0f);
        if constexpr (tap == 0) sum += low;
        else if constexpr (tap == 1) sum += band;
        else if constexpr (tap == 2) sum += u - d * b - low;
        else sum += u - d * b;
    }
    return sum;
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
