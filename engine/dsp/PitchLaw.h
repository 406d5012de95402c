#pragma once

#include <cmath>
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

/** True for NaN and both infinities: the magnitude bits are at or above those of infinity. */
inline bool isNonFinite (float x) noexcept
{
    return ! std::isfinite (x);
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
