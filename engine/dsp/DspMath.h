#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Morvex
{

/** reference * 2^((note - 69) / 12). With reference = frequency / sample rate the result is a
    phase increment per sample. The semitone ratio is the single-precision 2^0.083333336. */
inline float noteToFrequency (float note, float reference) noexcept
{
    static const float semitoneRatio = std::pow (2.0f, 0.083333336f);
    return reference * std::pow (semitoneRatio, note - 69.0f);
}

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

/** True for NaN and both infinities: the magnitude bits are at or above those of infinity. */
inline bool isNonFinite (float x) noexcept
{
    return ! std::isfinite (x);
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

/** Zero for magnitudes below about 2^-119 (float exponent field below 8), denormals and zero
    included; keeps recursive states away from denormal numbers with one bit test. */
inline float flushTiny (float y) noexcept
{
    unsigned int bits;
    std::memcpy (&bits, &y, sizeof bits);
    return (bits & 0x7F800000u) < (8u << 23) ? 0.0f : y;
}

} // namespace Morvex
