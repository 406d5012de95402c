#pragma once

#include "engine/dsp/PitchLaw.h"

#include <cstdint>

namespace Morvex
{

/** One line of a reverb network: a pre-delay, an allpass or plain delay, or an output tap, laid
    into a shared circular buffer of 262144 floats.

    `write` is the cell where the line's input sits and `read` the cell of its delayed value;
    the delay is write - read samples. Both positions move up one cell per sample, so a value
    stays in its cell and meets the next line's write position after the gap between them:
    the whole buffer is one long delay with the lines' allpasses inserted. The buffer is not owned.
*/
struct ReverbDelay
{
    static constexpr std::uint32_t bufferMask = 262143;

    std::int32_t write = 0;
    std::int32_t read = 0;
    std::uint32_t mask = bufferMask;
    float coefficient = 0.0f; // allpass coefficient, gain or tap weight
    float* buffer = nullptr;

    void advance() noexcept
    {
        write = (std::int32_t) ((std::uint32_t) (write + 1) & mask);
        read = (std::int32_t) ((std::uint32_t) (read + 1) & mask);
    }

    void advanceRead() noexcept { read = (std::int32_t) ((std::uint32_t) (read + 1) & mask); }

    /** The allpass (g + z^-M) / (1 + g z^-M) in place: the value at `write` becomes the state and
        the output replaces the delayed state at `read`. The feedback product is flushed when
        tiny, so a dying tail reaches exact zeros. */
    void allpassStep() noexcept
    {
        const float g = coefficient;
        const float t = flushTiny (g * buffer[read]);
        buffer[write] -= t;
        buffer[read] += g * buffer[write];
        advance();
    }
};

} // namespace Morvex
