#pragma once

#include "engine/dsp/EffectMath.h"

#include <cstdint>

namespace Morvex
{

/** Sweeps the lengths of two reverb lines in opposite directions by rewriting one cell of each
    per sample with a linearly interpolated neighbour.

    p sits on the cell that its line reads as its delayed value in the next sample, so that line
    shrinks by e = D (4h (1 - |h|))^2 samples; q's line shrinks by D + 1 - e. The phase h runs from
    -1 to 1 in 2 / increment samples, so e moves at twice that rate.
*/
struct ReverbModulator
{
    float* buffer = nullptr;
    std::uint32_t mask = 262143;
    std::int32_t depth = 120; // D, samples
    std::int32_t p = 0, q = 0;
    float phase = 0.0f;
    float increment = 0.00005f;

    void process() noexcept
    {
        const float h = phase;
        phase += increment;
        if (phase >= 1.0f)
            phase -= 2.0f;

        const float m = EffectMath::parabolicSine (h);
        const float e = m * m * (float) depth;
        const auto u = (std::int32_t) e;
        const float f = e - (float) u;

        const auto at = [this] (std::int32_t position) -> float& { return buffer[(std::uint32_t) position & mask]; };
        const float a = f * at (p + u + 1) + (1.0f - f) * at (p + u);
        const float b = (1.0f - f) * at (q + depth - u + 1) + f * at (q + depth - u);
        at (p) = a;
        at (q) = b;
        p = (std::int32_t) ((std::uint32_t) (p + 1) & mask);
        q = (std::int32_t) ((std::uint32_t) (q + 1) & mask);
    }
};

} // namespace Morvex
