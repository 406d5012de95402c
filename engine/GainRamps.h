#pragma once

#include <cstdint>

namespace Morvex
{

/** The per-sample loops with which the gain blocks ramp a gain linearly to a new target.

    Each walks the samples in order and adds step to gain after every sample, so sample i is
    scaled by the gain after i additions; on return gain holds the value for the next sample.
    Input and output may be the same array. A count of 0 changes nothing. Allocation-free.
*/

/** output[i] = input[i] * gain, then gain += step. */
void applyGainRamp (const float* input, float* output, float& gain, float step, std::uint64_t count) noexcept;

/** Both channels scaled by the same ramp. */
void applyGainRampStereo (const float* input0, const float* input1, float* output0, float* output1, float& gain,
                          float step, std::uint64_t count) noexcept;

/** output[i] += input[i] * gain (the product rounded before the addition), then gain += step. */
void addWithGainRamp (const float* input, float* output, float& gain, float step, std::uint64_t count) noexcept;

} // namespace Morvex
