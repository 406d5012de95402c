#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Morvex
{

/** The per-sample loops with which the gain blocks ramp a gain linearly to a new target.

    Each walks the samples in order and adds step to gain after every sample, so sample i is
    scaled by the gain after i additions; on return gain holds the value for the next sample.
    Input and output may be the same array. A count of 0 changes nothing. Allocation-free.
*/

/** The gain blocks' control curve for a normalised x: 25^x x 0.04 (1 gives 1, 0.5 gives 0.1,
    0 gives 0). */
inline float gainFromNormalised (float x) noexcept
{
    return std::pow (25.0f, x) * x * 0.04f;
}

/** The length of the gain blocks' ramps: 10 ms at the sample rate, at least one sample. */
inline std::int64_t gainRampLength (float sampleRate) noexcept
{
    return std::max<std::int64_t> (1, (std::int64_t) (sampleRate * 0.01f));
}

/** output[i] = input[i] * gain, then gain += step. */
void applyGainRamp (const float* input, float* output, float& gain, float step, std::uint64_t count) noexcept;

/** Both channels scaled by the same ramp. */
void applyGainRampStereo (const float* input0, const float* input1, float* output0, float* output1, float& gain,
                          float step, std::uint64_t count) noexcept;

/** output[i] += input[i] * gain (the product rounded before the addition), then gain += step. */
void addWithGainRamp (const float* input, float* output, float& gain, float step, std::uint64_t count) noexcept;

} // namespace Morvex
