#include "engine/GainRamps.h"

namespace Morvex
{

// The running gain is a serial chain of additions whose rounding the callers rely on, so the
// loops keep it; the multiplies around it overlap freely. The build targets baseline x86-64,
// which has no fused multiply-add, so the product in addWithGainRamp is rounded on its own.

void applyGainRamp (const float* input, float* output, float& gain, float step, std::uint64_t count) noexcept
{
    float g = gain;

    for (std::uint64_t i = 0; i < count; ++i)
    {
        output[i] = input[i] * g;
        g += step;
    }

    gain = g;
}

void applyGainRampStereo (const float* input0, const float* input1, float* output0, float* output1, float& gain,
                          float step, std::uint64_t count) noexcept
{
    float g = gain;

    for (std::uint64_t i = 0; i < count; ++i)
    {
        const float left = input0[i], right = input1[i];
        output0[i] = left * g;
        output1[i] = right * g;
        g += step;
    }

    gain = g;
}

void addWithGainRamp (const float* input, float* output, float& gain, float step, std::uint64_t count) noexcept
{
    float g = gain;

    for (std::uint64_t i = 0; i < count; ++i)
    {
        output[i] = input[i] * g + output[i];
        g += step;
    }

    gain = g;
}

} // namespace Morvex
