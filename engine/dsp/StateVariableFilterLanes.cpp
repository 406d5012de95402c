#include "engine/dsp/StateVariableFilterLanes.h"

#include "engine/dsp/SimdDispatch.h"
#include "engine/dsp/SvfStage.h"

#include <immintrin.h>

#include <algorithm>
#include <array>

// The lane types pass AVX vectors between helpers that all end up inlined into one AVX2
// function, so no call ever crosses the ABI the warning is about.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Morvex
{

namespace
{

constexpr int maxLanes = StateVariableFilterLanes::maxLanes;
constexpr std::size_t maxBlock = StateVariableFilterLanes::maxBlock;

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

/** The filters' blocks as rows of lanes, and their inputs and outputs sample by sample. */
struct LaneBlock
{
    template <typename T>
    using Row = std::array<T, (std::size_t) maxLanes>;

    alignas (32) SvfBlock<Row<float>> values;
    alignas (32) std::array<Row<float>, maxBlock> signal; // inputs, then outputs in place
};

template <typename V>
SvfBlock<V> loadBlock (const SvfBlock<LaneBlock::Row<float>>& r) noexcept
{
    return { V::load (r.level.data()), V::load (r.depth.data()), V::load (r.f.data()), V::load (r.d.data()),
             V::load (r.g.data()), V::load (r.d2.data()), V::load (r.band.data()), V::load (r.low.data()),
             V::load (r.band2.data()), V::load (r.low2.data()), V::load (r.fn.data()) };
}

template <typename V, int tap, bool modulated, bool twoStages>
inline void runBlock (LaneBlock& lanes, std::size_t count) noexcept
{
    auto block = loadBlock<V> (lanes.values);

    for (std::size_t i = 0; i < count; ++i)
    {
        float* samples = lanes.signal[i].data();
        svfSample<tap, modulated, twoStages> (V::load (samples), block).store (samples);
    }

    auto& r = lanes.values;
    block.band.store (r.band.data());
    block.low.store (r.low.data());
    block.band2.store (r.band2.data());
    block.low2.store (r.low2.data());
    block.fn.store (r.fn.data());
}

template <typename V>
inline void runWith (LaneBlock& lanes, std::size_t count, int tap, bool modulated, bool twoStages) noexcept
{
    withTap ((std::uint64_t) tap, [&] (auto kind) {
        constexpr int k = decltype (kind)::value;

        if (modulated)
            twoStages ? runBlock<V, k, true, true> (lanes, count) : runBlock<V, k, true, false> (lanes, count);
        else
            twoStages ? runBlock<V, k, false, true> (lanes, count) : runBlock<V, k, false, false> (lanes, count);
    });
}

// One function per instruction set and width, everything inlined into it so the lane helpers
// compile for it.
__attribute__ ((flatten)) void runPlain4 (LaneBlock& lanes, std::size_t count, int tap, bool modulated, bool twoStages) noexcept
{
    runWith<Lanes4> (lanes, count, tap, modulated, twoStages);
}

__attribute__ ((flatten)) void runPlain8 (LaneBlock& lanes, std::size_t count, int tap, bool modulated, bool twoStages) noexcept
{
    runWith<Lanes4x2> (lanes, count, tap, modulated, twoStages);
}

VANTOR_TARGET_AVX2 __attribute__ ((flatten)) void runAvx2 (LaneBlock& lanes, std::size_t count, int tap, bool modulated, bool twoStages) noexcept
{
    runWith<Lanes8> (lanes, count, tap, modulated, twoStages);
}

} // namespace

bool StateVariableFilterLanes::canShare (const StateVariableFilterOversample& a, const StateVariableFilterOversample& b) noexcept
{
    return a.hasTwoStages() == b.hasTwoStages() && a.getTap() == b.getTap() && a.followsSignal() == b.followsSignal();
}

namespace
{

const float silence[maxBlock] {};

/** Sample i of filter v to signal[i][v] and back, 4 x 4 at a time; filters beyond numFilters read
    silence (and are not written back). */
void gather (LaneBlock& lanes, const float* const* inputs, int numFilters) noexcept
{
    for (int group = 0; group < maxLanes; group += 4)
    {
        const float* rows[4];

        for (int r = 0; r < 4; ++r)
            rows[r] = group + r < numFilters ? inputs[group + r] : silence;

        for (std::size_t i = 0; i < maxBlock; i += 4)
        {
            __m128 a = _mm_loadu_ps (rows[0] + i), b = _mm_loadu_ps (rows[1] + i);
            __m128 c = _mm_loadu_ps (rows[2] + i), d = _mm_loadu_ps (rows[3] + i);
            _MM_TRANSPOSE4_PS (a, b, c, d);
            _mm_store_ps (lanes.signal[i].data() + group, a);
            _mm_store_ps (lanes.signal[i + 1].data() + group, b);
            _mm_store_ps (lanes.signal[i + 2].data() + group, c);
            _mm_store_ps (lanes.signal[i + 3].data() + group, d);
        }
    }
}

void scatter (const LaneBlock& lanes, float* const* outputs, int numFilters) noexcept
{
    for (int group = 0; group < numFilters; group += 4)
    {
        for (std::size_t i = 0; i < maxBlock; i += 4)
        {
            __m128 a = _mm_load_ps (lanes.signal[i].data() + group), b = _mm_load_ps (lanes.signal[i + 1].data() + group);
            __m128 c = _mm_load_ps (lanes.signal[i + 2].data() + group), d = _mm_load_ps (lanes.signal[i + 3].data() + group);
            _MM_TRANSPOSE4_PS (a, b, c, d);
            const __m128 rows[4] = { a, b, c, d };

            for (int r = 0; r < 4 && group + r < numFilters; ++r)
                _mm_storeu_ps (outputs[group + r] + i, rows[r]);
        }
    }
}

} // namespace

void StateVariableFilterLanes::process (StateVariableFilterOversample* const* filters, int numFilters,
                                        const float* const* inputs, float* const* outputs, std::size_t count) noexcept
{
    const int n = std::min (numFilters, maxLanes);
    count = std::min (count, maxBlock);

    if (n <= 0 || count == 0)
        return;

    LaneBlock lanes; // filled below; unused lanes run on zeros
    std::array<SvfBlock<float>, (std::size_t) maxLanes> blocks;
    auto& r = lanes.values;

    for (int v = 0; v < maxLanes; ++v)
    {
        const auto lane = (std::size_t) v;
        const auto b = v < n ? filters[v]->beginBlock() : SvfBlock<float> {};
        blocks[lane] = b;
        r.level[lane] = b.level;
        r.depth[lane] = b.depth;
        r.f[lane] = b.f;
        r.d[lane] = b.d;
        r.g[lane] = b.g;
        r.d2[lane] = b.d2;
        r.band[lane] = b.band;
        r.low[lane] = b.low;
        r.band2[lane] = b.band2;
        r.low2[lane] = b.low2;
        r.fn[lane] = b.fn;
    }

    if (count == maxBlock)
    {
        gather (lanes, inputs, n);
    }
    else
    {
        for (std::size_t i = 0; i < count; ++i)
            for (int v = 0; v < maxLanes; ++v)
                lanes.signal[i][(std::size_t) v] = v < n ? inputs[v][i] : 0.0f;
    }

    const auto& first = *filters[0];
    const int tap = first.getTap();
    const bool modulated = first.followsSignal(), twoStages = first.hasTwoStages();

    if (SimdDispatch::useAvx2())
        runAvx2 (lanes, count, tap, modulated, twoStages);
    else if (n <= 4)
        runPlain4 (lanes, count, tap, modulated, twoStages);
    else
        runPlain8 (lanes, count, tap, modulated, twoStages);

    if (count == maxBlock)
    {
        scatter (lanes, outputs, n);
    }
    else
    {
        for (std::size_t i = 0; i < count; ++i)
            for (int v = 0; v < n; ++v)
                outputs[v][i] = lanes.signal[i][(std::size_t) v];
    }

    for (int v = 0; v < n; ++v)
    {
        const auto lane = (std::size_t) v;
        auto& b = blocks[lane];
        b.band = r.band[lane];
        b.low = r.low[lane];
        b.band2 = r.band2[lane];
        b.low2 = r.low2[lane];
        b.fn = r.fn[lane];
        filters[v]->endBlock (b, outputs[v], count);
    }
}

} // namespace Morvex
