#pragma once

namespace Morvex
{

/** The dot product of 8 interpolation weights and the 8 samples around a read position: the
    inner step of sinc interpolation. Summed as four pairwise partial sums in a fixed order so
    that every caller gets the same rounding. */
inline float dotProduct8 (const float* a, const float* b) noexcept
{
    const float s0 = a[0] * b[0] + a[4] * b[4];
    const float s1 = a[1] * b[1] + a[5] * b[5];
    const float s2 = a[2] * b[2] + a[6] * b[6];
    const float s3 = a[3] * b[3] + a[7] * b[7];
    return ((s3 + s0) + s2) + s1;
}

} // namespace Morvex
