#pragma once

#include <cmath>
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

/** reference * 2^((note - 69) / 12) without a library call, for values that change every step
    (a modulated filter cutoff): the power of two split into a whole octave, set in the exponent,
    and a fraction within half an octave, whose exponential takes a degree-7 Taylor polynomial in
    double. Relative error below 1e-7 (far under 0.1 cent) for notes within +-12000 semitones of
    69; beyond, the octave is held there (the result a huge or a tiny number, as the power gives). */
inline float noteToFrequencyFast (float note, float reference) noexcept
{
    double x = ((double) note - 69.0) / 12.0;
    x = x > -1000.0 ? (x < 1000.0 ? x : 1000.0) : -1000.0; // NaN too goes to the bottom
    const int octave = (int) (x + 1000.5) - 1000;
    const double z = (x - (double) octave) * 0.69314718055994531; // |z| <= ln 2 / 2
    // Estrin's scheme: four independent pairs, then two levels.
    const double z2 = z * z, z4 = z2 * z2;
    const double a = 1.0 + z, b = 0.5 + z * (1.0 / 6.0);
    const double c = 1.0 / 24.0 + z * (1.0 / 120.0), d = 1.0 / 720.0 + z * (1.0 / 5040.0);
    const double p = (a + z2 * b) + z4 * (c + z2 * d);
    const auto bits = (std::uint64_t) (octave + 1023) << 52;
    double scale;
    std::memcpy (&scale, &bits, sizeof scale);
    return (float) ((double) reference * p * scale);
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
