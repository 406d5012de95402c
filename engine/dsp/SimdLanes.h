#pragma once

#include "engine/dsp/SimdDispatch.h"

#include <immintrin.h>

#include <array>
#include <cstddef>

// The lane types pass AVX vectors between helpers that all end up inlined into one AVX2
// function, so no call ever crosses the ABI the warning is about.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Morvex::SimdLanes
{

/** The lane types and helpers of the voice filter kernels that run several voices' filters side
    by side, one filter per lane: float-like types whose operations are single IEEE operations
    per lane (no FMA), so a lane rounds exactly as the scalar code with the same expression does,
    and the limits and selects follow the scalar comparisons (a NaN lane stays NaN).

    Lanes4 is four lanes of baseline x86-64 (SSE2), Lanes4x2 eight lanes in two SSE registers,
    Lanes8 eight lanes of AVX: its functions are compiled for AVX2 and must end up inlined into
    an AVX2 function (flatten), as must any template that uses them. Only kernels' .cpp files
    include this header.
*/

constexpr int maxLanes = 8;
constexpr std::size_t maxBlock = 16;

/** Four lanes of baseline x86-64 (SSE2). The limit keeps std::clamp's rule: max (lo, x) then
    min (hi, x) with the bound first, so a NaN lane stays NaN. */
struct Lanes4
{
    __m128 v;

    Lanes4() = default;
    Lanes4 (float x) noexcept : v (_mm_set1_ps (x)) {}
    explicit Lanes4 (__m128 x) noexcept : v (x) {}
    static Lanes4 load (const float* p) noexcept { return Lanes4 (_mm_load_ps (p)); }
    void store (float* p) const noexcept { _mm_store_ps (p, v); }
};

inline Lanes4 operator+ (Lanes4 a, Lanes4 b) noexcept { return Lanes4 (_mm_add_ps (a.v, b.v)); }
inline Lanes4 operator- (Lanes4 a, Lanes4 b) noexcept { return Lanes4 (_mm_sub_ps (a.v, b.v)); }
inline Lanes4 operator* (Lanes4 a, Lanes4 b) noexcept { return Lanes4 (_mm_mul_ps (a.v, b.v)); }
inline Lanes4 clampTo (Lanes4 x, float lo, float hi) noexcept
{
    return Lanes4 (_mm_min_ps (_mm_set1_ps (hi), _mm_max_ps (_mm_set1_ps (lo), x.v)));
}
inline Lanes4 flushTiny (Lanes4 x) noexcept
{
    const __m128i exponent = _mm_and_si128 (_mm_castps_si128 (x.v), _mm_set1_epi32 (0x7F800000));
    const __m128 tiny = _mm_castsi128_ps (_mm_cmplt_epi32 (exponent, _mm_set1_epi32 (8 << 23)));
    return Lanes4 (_mm_andnot_ps (tiny, x.v));
}
inline Lanes4 ladderClip (Lanes4 x) noexcept
{
    const __m128 cubic = _mm_sub_ps (x.v, _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (_mm_set1_ps (0.148147f), x.v), x.v), x.v));
    const __m128 above = _mm_cmpgt_ps (x.v, _mm_set1_ps (1.5f)), below = _mm_cmplt_ps (x.v, _mm_set1_ps (-1.5f));
    const __m128 clipped = _mm_or_ps (_mm_and_ps (below, _mm_set1_ps (-1.0f)), _mm_andnot_ps (below, cubic));
    return Lanes4 (_mm_or_ps (_mm_and_ps (above, _mm_set1_ps (1.0f)), _mm_andnot_ps (above, clipped)));
}

/** Eight lanes of baseline x86-64 as two SSE registers: two independent chains the processor
    overlaps, since the band integrator's loop is bound by latency. */
struct Lanes4x2
{
    Lanes4 a, b;

    Lanes4x2() = default;
    Lanes4x2 (float x) noexcept : a (x), b (x) {}
    Lanes4x2 (Lanes4 first, Lanes4 second) noexcept : a (first), b (second) {}
    static Lanes4x2 load (const float* p) noexcept { return { Lanes4::load (p), Lanes4::load (p + 4) }; }
    void store (float* p) const noexcept { a.store (p); b.store (p + 4); }
};

inline Lanes4x2 operator+ (Lanes4x2 x, Lanes4x2 y) noexcept { return { x.a + y.a, x.b + y.b }; }
inline Lanes4x2 operator- (Lanes4x2 x, Lanes4x2 y) noexcept { return { x.a - y.a, x.b - y.b }; }
inline Lanes4x2 operator* (Lanes4x2 x, Lanes4x2 y) noexcept { return { x.a * y.a, x.b * y.b }; }
inline Lanes4x2 clampTo (Lanes4x2 x, float lo, float hi) noexcept { return { clampTo (x.a, lo, hi), clampTo (x.b, lo, hi) }; }
inline Lanes4x2 flushTiny (Lanes4x2 x) noexcept { return { flushTiny (x.a), flushTiny (x.b) }; }
inline Lanes4x2 ladderClip (Lanes4x2 x) noexcept { return { ladderClip (x.a), ladderClip (x.b) }; }

/** Eight lanes of AVX (compiled for the AVX2 level only; no FMA). */
struct Lanes8
{
    __m256 v;

    Lanes8() = default;
    VANTOR_TARGET_AVX2 Lanes8 (float x) noexcept : v (_mm256_set1_ps (x)) {}
    VANTOR_TARGET_AVX2 explicit Lanes8 (__m256 x) noexcept : v (x) {}
    VANTOR_TARGET_AVX2 static Lanes8 load (const float* p) noexcept { return Lanes8 (_mm256_load_ps (p)); }
    VANTOR_TARGET_AVX2 void store (float* p) const noexcept { _mm256_store_ps (p, v); }
};

VANTOR_TARGET_AVX2 inline Lanes8 operator+ (Lanes8 a, Lanes8 b) noexcept { return Lanes8 (_mm256_add_ps (a.v, b.v)); }
VANTOR_TARGET_AVX2 inline Lanes8 operator- (Lanes8 a, Lanes8 b) noexcept { return Lanes8 (_mm256_sub_ps (a.v, b.v)); }
VANTOR_TARGET_AVX2 inline Lanes8 operator* (Lanes8 a, Lanes8 b) noexcept { return Lanes8 (_mm256_mul_ps (a.v, b.v)); }
VANTOR_TARGET_AVX2 inline Lanes8 clampTo (Lanes8 x, float lo, float hi) noexcept
{
    return Lanes8 (_mm256_min_ps (_mm256_set1_ps (hi), _mm256_max_ps (_mm256_set1_ps (lo), x.v)));
}
VANTOR_TARGET_AVX2 inline Lanes8 flushTiny (Lanes8 x) noexcept
{
    const __m256i exponent = _mm256_and_si256 (_mm256_castps_si256 (x.v), _mm256_set1_epi32 (0x7F800000));
    const __m256 tiny = _mm256_castsi256_ps (_mm256_cmpgt_epi32 (_mm256_set1_epi32 (8 << 23), exponent));
    return Lanes8 (_mm256_andnot_ps (tiny, x.v));
}
VANTOR_TARGET_AVX2 inline Lanes8 ladderClip (Lanes8 x) noexcept
{
    const __m256 cubic = _mm256_sub_ps (x.v, _mm256_mul_ps (_mm256_mul_ps (_mm256_mul_ps (_mm256_set1_ps (0.148147f), x.v), x.v), x.v));
    const __m256 above = _mm256_cmp_ps (x.v, _mm256_set1_ps (1.5f), _CMP_GT_OQ);
    const __m256 below = _mm256_cmp_ps (x.v, _mm256_set1_ps (-1.5f), _CMP_LT_OQ);
    const __m256 clipped = _mm256_blendv_ps (cubic, _mm256_set1_ps (-1.0f), below);
    return Lanes8 (_mm256_blendv_ps (clipped, _mm256_set1_ps (1.0f), above));
}

/** A block of up to maxBlock samples of maxLanes filters, sample by sample: row i holds sample i
    of every lane. */
struct alignas (32) SignalRows
{
    std::array<std::array<float, (std::size_t) maxLanes>, maxBlock> rows;

    /** Sample i of inputs[v] into rows[i][v] for count samples; lanes from numFilters on are
        zero. */
    void gather (const float* const* inputs, int numFilters, std::size_t count) noexcept
    {
        if (count != maxBlock)
        {
            for (std::size_t i = 0; i < count; ++i)
                for (int v = 0; v < maxLanes; ++v)
                    rows[i][(std::size_t) v] = v < numFilters ? inputs[v][i] : 0.0f;
            return;
        }

        static constexpr float silence[maxBlock] {};

        for (int group = 0; group < maxLanes; group += 4) // 4 x 4 transposes
        {
            const float* from[4];

            for (int r = 0; r < 4; ++r)
                from[r] = group + r < numFilters ? inputs[group + r] : silence;

            for (std::size_t i = 0; i < maxBlock; i += 4)
            {
                __m128 a = _mm_loadu_ps (from[0] + i), b = _mm_loadu_ps (from[1] + i);
                __m128 c = _mm_loadu_ps (from[2] + i), d = _mm_loadu_ps (from[3] + i);
                _MM_TRANSPOSE4_PS (a, b, c, d);
                _mm_store_ps (rows[i].data() + group, a);
                _mm_store_ps (rows[i + 1].data() + group, b);
                _mm_store_ps (rows[i + 2].data() + group, c);
                _mm_store_ps (rows[i + 3].data() + group, d);
            }
        }
    }

    /** rows[i][v] to outputs[v][i] for the first numFilters lanes. */
    void scatter (float* const* outputs, int numFilters, std::size_t count) const noexcept
    {
        if (count != maxBlock)
        {
            for (std::size_t i = 0; i < count; ++i)
                for (int v = 0; v < numFilters; ++v)
                    outputs[v][i] = rows[i][(std::size_t) v];
            return;
        }

        for (int group = 0; group < numFilters; group += 4)
        {
            for (std::size_t i = 0; i < maxBlock; i += 4)
            {
                __m128 a = _mm_load_ps (rows[i].data() + group), b = _mm_load_ps (rows[i + 1].data() + group);
                __m128 c = _mm_load_ps (rows[i + 2].data() + group), d = _mm_load_ps (rows[i + 3].data() + group);
                _MM_TRANSPOSE4_PS (a, b, c, d);
                const __m128 columns[4] = { a, b, c, d };

                for (int r = 0; r < 4 && group + r < numFilters; ++r)
                    _mm_storeu_ps (outputs[group + r] + i, columns[r]);
            }
        }
    }
};

/** Runs every sample row of `signal` in place through sample (V input, block) -> V: one block of
    a lanes kernel, its state carried in `block`. */
template <typename V, typename Block, typename Sample>
inline void runRows (SignalRows& signal, std::size_t count, Block& block, Sample&& sample) noexcept
{
    for (std::size_t i = 0; i < count; ++i)
    {
        float* samples = signal.rows[i].data();
        sample (V::load (samples), block).store (samples);
    }
}

// One function per instruction set and width, everything inlined into it so the lane helpers
// compile for it. Kernel::run<V> (arguments...) runs the filters with lane type V.
template <typename Kernel, typename... Arguments>
__attribute__ ((flatten)) void runPlain4 (Arguments... arguments) noexcept
{
    Kernel::template run<Lanes4> (arguments...);
}

template <typename Kernel, typename... Arguments>
__attribute__ ((flatten)) void runPlain8 (Arguments... arguments) noexcept
{
    Kernel::template run<Lanes4x2> (arguments...);
}

template <typename Kernel, typename... Arguments>
VANTOR_TARGET_AVX2 __attribute__ ((flatten)) void runAvx2 (Arguments... arguments) noexcept
{
    Kernel::template run<Lanes8> (arguments...);
}

/** Runs Kernel::run<V> (arguments...) with the lanes the current level and numFilters call for:
    eight AVX lanes, or one or two SSE registers. */
template <typename Kernel, typename... Arguments>
void runLanes (int numFilters, Arguments... arguments) noexcept
{
    if (SimdDispatch::useAvx2())
        runAvx2<Kernel> (arguments...);
    else if (numFilters <= 4)
        runPlain4<Kernel> (arguments...);
    else
        runPlain8<Kernel> (arguments...);
}

} // namespace Morvex::SimdLanes
