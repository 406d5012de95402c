#pragma once

#include <cstddef>
#include <cstdint>

namespace Morvex
{

/** The sample loop of the super-wave oscillator.

    The AVX2 kernel renders over time, eight samples of one copy at a time. Without frequency
    modulation a copy's master phase advances linearly, so the master wraps of all copies in a block
    are found up front (four copies per vector, the hard sync slave = truncation of ratio x new
    master computed exactly in doubles) and blended into the linear slave phases; with modulation
    the phases come from prefix sums of the per-sample offsets and each wrap's sync is scalar. The
    plain kernel runs copy by copy, sample by sample. Both give the same output, in the same order
    of operations. Nothing here allocates.
*/
struct SuperWaveOscillatorKernel
{
    /** The largest block `render` takes. */
    static constexpr std::size_t maxBlock = 64;

    /** The copies' state: 31-bit phases (updated), signed increments, slave / master increment
        ratios and gains. */
    struct Copies
    {
        std::uint32_t* master;
        std::uint32_t* slave;
        const std::int32_t* masterIncrement;
        const std::int32_t* slaveIncrement;
        const double* syncRatio;
        const float* gain;
        int count;
    };

    /** Writes n (at most maxBlock) samples of the copies' sum to out, reading the interpolated
        table at `samples` (4096 samples with guards). `fm` holds a phase offset per sample added
        to both phases of every copy after each step, or is null. */
    static void render (const Copies& copies, const float* samples, const std::uint32_t* fm, float* out, std::size_t n) noexcept;

    /** The phase offsets of frequency modulation: the truncation of factor x in[i] (exact double
        product), low 32 bits, as PhaseMath::truncateToUnits gives it. */
    static void modulationOffsets (double factor, const float* in, std::uint32_t* fm, std::size_t n) noexcept;
};

} // namespace Morvex
