#pragma once

#include <cstdint>

namespace Morvex
{

/** The waveshaping kernels of the polynomial drive blocks and the two coefficient functions of
    the cubic one. Input and output may be the same array; allocation-free.
*/

/** Clip level of the cubic drive: about 1 / sqrt (3 * amount), the input at which
    x - amount * x^3 peaks (one Newton step of the fast inverse square root); exactly 1 for
    amounts up to one third. */
float cubicDriveClipLevel (float amount) noexcept;

/** Output gain of the cubic drive: amount + 1 below 1, else 2 * sqrt (amount). */
float cubicDriveOutputGain (float amount) noexcept;

/** output = (x - x * amount * x * x) * makeup with x = input clamped to [lower, upper]; with an
    amount of 0 or less the input is copied. */
void applyCubicDrive (const float* input, float* output, float amount, float lower, float upper, float makeup,
                      std::uint64_t count) noexcept;

/** output = (x - |x| * (x * amount)) * makeup with x = input clamped to [lower, upper]; odd
    unless lower differs from -upper. With an amount of 0 or less the input is copied. */
void applyQuadraticDrive (const float* input, float* output, float amount, float lower, float upper, float makeup,
                          std::uint64_t count) noexcept;

} // namespace Morvex
