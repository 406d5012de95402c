#pragma once

#include "engine/dsp/PitchLaw.h"

#include <cstdint>

namespace Morvex
{

/** A fractional read from a 65536-sample delay line with first-order allpass interpolation.

    Positions are 16-bit, so every index wraps by its width and the line needs no bounds test.
    The fraction is kept in 0.5..1.5 (a fraction below 0.5 reads one cell later with 1 added),
    where the allpass coefficient (1 - G) / (1 + G) stays in -0.2..0.33 and the interpolator's
    phase error is small. Callers keep the delay in 2..65533 samples.
*/
struct AllpassDelayRead
{
    static constexpr std::uint32_t lineLength = 65536;

    std::uint16_t index = 0; // the older of the two cells read
    float eta = 0.0f;        // allpass coefficient

    /** Where a delay of `delay` samples (>= 0) reads when the newest sample sits at `writePosition`. */
    static AllpassDelayRead at (std::uint16_t writePosition, float delay) noexcept
    {
        const auto whole = (std::int32_t) delay;
        float g = delay - (float) whole;
        std::uint16_t j = (std::uint16_t) (writePosition - (std::uint16_t) whole);
        if (g < 0.5f)
        {
            g += 1.0f;
            ++j;
        }
        return { j, (1.0f - g) / (1.0f + g) };
    }

    /** Reads the line at this position through the interpolator state z (one state per reader),
        flushing tiny results to 0 so the state never holds denormals. */
    float read (const float* line, float& z) const noexcept
    {
        const float y = flushTiny (eta * line[(std::uint16_t) (index + 1)] + line[index] - eta * z);
        z = y;
        return y;
    }
};

} // namespace Morvex
