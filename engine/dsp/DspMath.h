#pragma once

#include "engine/dsp/PitchLaw.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Morvex
{

/** A filter mode from its stored value: value + 0.5 truncated (negative values give 0). */
inline std::uint64_t modeFromValue (double value) noexcept
{
    const double m = value + 0.5;
    return m > 0.0 ? (std::uint64_t) std::min (m, 1.0e9) : 0;
}

/** The signal-driven cutoff modulation depth of the voice filters: 3 min(amount^2, 1). */
inline float modulationDepthFor (float amount) noexcept
{
    return 3.0f * std::min (amount * amount, 1.0f);
}

/** True when any of the n values is NaN or infinite (exponent bits all set); branch-free. */
inline bool hasNonFinite (const float* x, std::size_t n) noexcept
{
    unsigned int found = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        unsigned int bits;
        std::memcpy (&bits, x + i, sizeof bits);
        found |= (unsigned int) ((bits & 0x7F800000u) == 0x7F800000u);
    }
    return found != 0;
}

} // namespace Morvex
