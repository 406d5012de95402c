#pragma once

namespace Morvex
{

/** Run-time choice of the instruction set for the vector kernels of the DSP blocks.

    The product is built for plain x86-64; kernels that pay off with wider vectors are compiled a
    second time for AVX2 (`VANTOR_TARGET_AVX2`) and chosen per block from `level`. The level is
    detected once from the processor; setting VANTOR_SIMD=plain in the environment forces the plain
    kernels, and `setLevel` switches at run time (tests compare both paths). A level above what the
    processor supports is never used.
*/
struct SimdDispatch
{
    enum class Level { plain = 0, avx2 = 1 };

    /** The level the kernels use now. */
    static Level level() noexcept;

    /** The best level this processor runs. */
    static Level supported() noexcept;

    /** Uses `wanted`, limited to what the processor supports; answers the level now in use. */
    static Level setLevel (Level wanted) noexcept;

    static bool useAvx2() noexcept { return level() == Level::avx2; }

    /** Uses a level until the scope ends, then the one in use before (tests and benchmarks). */
    class ScopedLevel
    {
    public:
        explicit ScopedLevel (Level wanted) noexcept { setLevel (wanted); }
        ~ScopedLevel() { setLevel (before); }
        ScopedLevel (const ScopedLevel&) = delete;
        ScopedLevel& operator= (const ScopedLevel&) = delete;

    private:
        Level before = level();
    };
};

} // namespace Morvex

/** Compiles one function for AVX2 (no FMA: results stay bit-identical to the plain code). */
#define VANTOR_TARGET_AVX2 __attribute__ ((target ("avx2")))
