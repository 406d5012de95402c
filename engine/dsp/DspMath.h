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

/** The parameter routing the voice filters share, for a value the filter has already cleaned of
    NaN: 0 cutoff and 1 resonance mark the coefficients stale, 2 input level is clamped to 0..1,
    3 FM amount sets the modulation depth, 4 sets the mode and marks stale; other indices only
    store. Answers the value to store. */
inline float routeVoiceFilterParameter (int index, float value, std::uint64_t& mode, float& modulationDepth, bool& stale) noexcept
{
    switch (index)
    {
        case 0: case 1: stale = true; break;
        case 2: value = std::clamp (value, 0.0f, 1.0f); break;
        case 3: modulationDepth = modulationDepthFor (value); break;
        case 4: mode = modeFromValue (value); stale = true; break;
        default: break;
    }
    return value;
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
