#pragma once

#include <cstddef>
#include <cstdint>

namespace Morvex
{

/** The sample loop of the super-wave oscillator.

    One kernel, written once over a lane type, runs four samples at a time with SSE2 (the plain
    x86-64 path) or eight with AVX2, chosen per block by `SimdDispatch`. It renders 16 samples of
    every copy at a time with the sums in registers, adding the copies in order. A copy whose slave
    phase equals its master phase with equal increments (no sync) reads the table at its master
    phases, the indices computed in scalar registers; a synced copy finds its master wraps from the
    phases' top bit and computes each sync value exactly in scalar code, for all copies before the
    table reads. Both instruction sets give the same output as the per-sample loop, to the bit.
    Nothing here allocates.
*/
struct SuperWaveOscillatorKernel
{
    /** The largest block `render` takes. */
    static constexpr std::size_t maxBlock = 256;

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
