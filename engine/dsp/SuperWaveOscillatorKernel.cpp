#include "engine/dsp/SuperWaveOscillatorKernel.h"

#include "engine/dsp/PhaseMath.h"
#include "engine/dsp/SimdDispatch.h"

#include <immintrin.h>

#include <algorithm>

// The generic kernel passes AVX vectors between helpers that all end up inlined into one AVX2
// function, so no call ever crosses the ABI the warning is about.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Morvex
{

namespace
{

using Copies = SuperWaveOscillatorKernel::Copies;

constexpr std::size_t maxBlock = SuperWaveOscillatorKernel::maxBlock;
constexpr std::size_t chunk = 16; // samples whose sums of all copies stay in registers
constexpr int maxCopies = 16;
constexpr std::uint32_t phaseMask = PhaseMath::phaseMask;
constexpr int indexShift = 19, fractionShift = 11; // the table's shifts for 31-bit phases

/** Four lanes of baseline x86-64 (SSE2). */
struct Lanes4
{
    static constexpr int width = 4;
    static constexpr bool cheapExtract = false; // SSE2 moves one lane at a time through shuffles
    using I = __m128i;
    using F = __m128;

    static I set (std::uint32_t x) noexcept { return _mm_set1_epi32 ((int) x); }
    static I load (const std::uint32_t* p) noexcept { return _mm_load_si128 ((const __m128i*) p); }
    static void store (std::uint32_t* p, I a) noexcept { _mm_store_si128 ((__m128i*) p, a); }
    static I add (I a, I b) noexcept { return _mm_add_epi32 (a, b); }
    static I bitAnd (I a, I b) noexcept { return _mm_and_si128 (a, b); }
    template <int bits>
    static I shiftRight (I a) noexcept { return _mm_srli_epi32 (a, bits); }
    static I laneIndex() noexcept { return _mm_setr_epi32 (0, 1, 2, 3); }
    /** 0, x, 2x, 3x (SSE2 has no 32-bit multiply). */
    static I laneMultiples (std::uint32_t x) noexcept
    {
        const I shifted = _mm_slli_si128 (set (x), 4);
        const I pairs = add (shifted, _mm_slli_si128 (shifted, 4));
        return add (pairs, _mm_slli_si128 (pairs, 8));
    }
    /** Lanes of a where mask is set, else b. */
    static I select (I mask, I a, I b) noexcept { return _mm_or_si128 (_mm_and_si128 (mask, a), _mm_andnot_si128 (mask, b)); }
    static I greater (I a, I b) noexcept { return _mm_cmpgt_epi32 (a, b); }
    static unsigned int signBits (I a) noexcept { return (unsigned int) _mm_movemask_ps (_mm_castsi128_ps (a)); }

    static F set (float x) noexcept { return _mm_set1_ps (x); }
    static F zero() noexcept { return _mm_setzero_ps(); }
    static F toFloat (I a) noexcept { return _mm_cvtepi32_ps (a); }
    static F add (F a, F b) noexcept { return _mm_add_ps (a, b); }
    static F sub (F a, F b) noexcept { return _mm_sub_ps (a, b); }
    static F mul (F a, F b) noexcept { return _mm_mul_ps (a, b); }
    static void store (float* p, F a) noexcept { _mm_storeu_ps (p, a); }

    /** samples[at (i)] into lane i of a and samples[at (i) + 1] into lane i of c: a 64-bit load
        per pair. */
    template <typename Index>
    static void readPairs (const float* samples, Index at, F& a, F& c) noexcept
    {
        const auto pairs = [samples, &at] (int i)
        {
            return _mm_loadh_pi (_mm_castsi128_ps (_mm_loadl_epi64 ((const __m128i*) (samples + at (i)))), (const __m64*) (samples + at (i + 1)));
        };
        const F p01 = pairs (0), p23 = pairs (2);
        a = _mm_shuffle_ps (p01, p23, 0x88);
        c = _mm_shuffle_ps (p01, p23, 0xDD);
    }
};

/** Eight lanes of AVX2 (no FMA: the results stay bit-identical to the four-lane code). */
struct Lanes8
{
    static constexpr int width = 8;
    static constexpr bool cheapExtract = true; // a lane to a scalar register in one instruction (vpextrd)
    using I = __m256i;
    using F = __m256;

    VANTOR_TARGET_AVX2 static I set (std::uint32_t x) noexcept { return _mm256_set1_epi32 ((int) x); }
    VANTOR_TARGET_AVX2 static I load (const std::uint32_t* p) noexcept { return _mm256_load_si256 ((const __m256i*) p); }
    VANTOR_TARGET_AVX2 static void store (std::uint32_t* p, I a) noexcept { _mm256_store_si256 ((__m256i*) p, a); }
    VANTOR_TARGET_AVX2 static I add (I a, I b) noexcept { return _mm256_add_epi32 (a, b); }
    VANTOR_TARGET_AVX2 static I bitAnd (I a, I b) noexcept { return _mm256_and_si256 (a, b); }
    template <int bits>
    VANTOR_TARGET_AVX2 static I shiftRight (I a) noexcept { return _mm256_srli_epi32 (a, bits); }
    VANTOR_TARGET_AVX2 static I laneIndex() noexcept { return _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7); }
    VANTOR_TARGET_AVX2 static I laneMultiples (std::uint32_t x) noexcept { return _mm256_mullo_epi32 (laneIndex(), set (x)); }
    VANTOR_TARGET_AVX2 static I select (I mask, I a, I b) noexcept { return _mm256_blendv_epi8 (b, a, mask); }
    VANTOR_TARGET_AVX2 static I greater (I a, I b) noexcept { return _mm256_cmpgt_epi32 (a, b); }
    VANTOR_TARGET_AVX2 static unsigned int signBits (I a) noexcept { return (unsigned int) _mm256_movemask_ps (_mm256_castsi256_ps (a)); }

    VANTOR_TARGET_AVX2 static F set (float x) noexcept { return _mm256_set1_ps (x); }
    VANTOR_TARGET_AVX2 static F zero() noexcept { return _mm256_setzero_ps(); }
    VANTOR_TARGET_AVX2 static F toFloat (I a) noexcept { return _mm256_cvtepi32_ps (a); }
    VANTOR_TARGET_AVX2 static F add (F a, F b) noexcept { return _mm256_add_ps (a, b); }
    VANTOR_TARGET_AVX2 static F sub (F a, F b) noexcept { return _mm256_sub_ps (a, b); }
    VANTOR_TARGET_AVX2 static F mul (F a, F b) noexcept { return _mm256_mul_ps (a, b); }
    VANTOR_TARGET_AVX2 static void store (float* p, F a) noexcept { _mm256_storeu_ps (p, a); }

    // 64-bit pair loads beat the gather instructions on the processors measured.
    template <typename Index>
    VANTOR_TARGET_AVX2 static void readPairs (const float* samples, Index at, F& a, F& c) noexcept
    {
        const auto pairs = [samples, &at] (int i)
        {
            return _mm_loadh_pi (_mm_castsi128_ps (_mm_loadl_epi64 ((const __m128i*) (samples + at (i)))), (const __m64*) (samples + at (i + 1)));
        };
        // [p0 p1 | p4 p5] and [p2 p3 | p6 p7]: the even floats are a, the odd ones c, in lane order
        const F first = _mm256_insertf128_ps (_mm256_castps128_ps256 (pairs (0)), pairs (4), 1);
        const F second = _mm256_insertf128_ps (_mm256_castps128_ps256 (pairs (2)), pairs (6), 1);
        a = _mm256_shuffle_ps (first, second, 0x88);
        c = _mm256_shuffle_ps (first, second, 0xDD);
    }
};

/** acc += gain x the table read at the phases' indices at (i), interpolated linearly by the
    phases' fraction bits in the order of operations of the scalar oscillators. */
template <class V, typename Index>
inline void mixIn (const float* samples, Index at, const typename V::I& phase, const typename V::F& gain,
                   typename V::F& acc) noexcept
{
    const auto steps = V::bitAnd (V::template shiftRight<fractionShift> (phase), V::set (0xFFu));
    const auto fraction = V::mul (V::toFloat (steps), V::set (1.0f / 256.0f));
    typename V::F a, c;
    V::readPairs (samples, at, a, c);
    const auto value = V::add (V::mul (V::sub (V::set (1.0f), fraction), a), V::mul (fraction, c));
    acc = V::add (acc, V::mul (gain, value));
}

/** The table index of sample i of a run whose phases x 2 (mod 2^32) start at `twice` and advance
    by `step` per sample plus the doubled modulation offsets, if any. Doubled phases wrap by
    themselves, so an index takes a multiply-add and a shift in scalar registers, which the vector
    work leaves idle. */
template <bool withFm>
struct RunIndex
{
    std::uint32_t twice, step;
    const std::uint32_t* offsets;

    std::uint32_t operator() (int i) const noexcept
    {
        const std::uint32_t phase = twice + (std::uint32_t) i * step;
        return (withFm ? phase + offsets[i] : phase) >> (indexShift + 1);
    }
};

/** Renders n (at most maxBlock) samples of all copies, `chunk` samples at a time with the sums in
    registers, the copies in order so the sums round as in the per-sample loop.

    The master phase of sample i is m0 + i x M + prefix[i] (low 31 bits), prefix[i] being the sum
    of the modulation offsets before i. A copy whose slave equals its master with equal increments
    stays so (its sync value is the new master itself), so it renders from that formula alone. A
    synced copy's slave is base + i x S + prefix[i], the base changing at every master wrap: the
    wraps of a vector's samples come from bit 31 of master + M, each sync value in exact scalar
    arithmetic, blended into the lanes after it. */
template <class V, bool withFm>
void renderBlock (const Copies& copies, const float* samples, const std::uint32_t* fm, float* out, std::size_t n) noexcept
{
    using I = typename V::I;
    using F = typename V::F;
    constexpr int width = V::width, perChunk = (int) chunk / width;

    alignas (32) std::uint32_t prefix[maxBlock + chunk], twicePrefix[maxBlock + chunk];
    std::uint32_t total = 0;
    if constexpr (withFm)
    {
        // Exclusive prefix sums, four at a time: in-register sums less each sample's own offset.
        __m128i carry = _mm_setzero_si128();
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const __m128i x = _mm_loadu_si128 ((const __m128i*) (fm + i));
            __m128i sums = _mm_add_epi32 (x, _mm_slli_si128 (x, 4));
            sums = _mm_add_epi32 (sums, _mm_slli_si128 (sums, 8));
            const __m128i before = _mm_add_epi32 (carry, _mm_sub_epi32 (sums, x));
            _mm_store_si128 ((__m128i*) (prefix + i), before);
            _mm_store_si128 ((__m128i*) (twicePrefix + i), _mm_add_epi32 (before, before));
            carry = _mm_add_epi32 (carry, _mm_shuffle_epi32 (sums, 0xFF));
        }
        total = (std::uint32_t) _mm_cvtsi128_si32 (carry);
        const std::size_t padded = (n + chunk - 1) / chunk * chunk + 1;
        for (; i < padded; ++i)
        {
            prefix[i] = total;
            twicePrefix[i] = 2u * total;
            total += i < n ? fm[i] : 0u;
        }
    }

    // Start phases and increments, read once; the synced copies listed.
    const int copyCount = copies.count;
    std::uint32_t start[maxCopies], masterStep[maxCopies], base[maxCopies], fastest = 0;
    bool locked[maxCopies];
    int synced[maxCopies], syncedCount = 0;
    for (int k = 0; k < copyCount; ++k)
    {
        const std::uint32_t m = copies.master[k], s = copies.slave[k];
        const std::int32_t mi = copies.masterIncrement[k];
        start[k] = m;
        base[k] = s;
        masterStep[k] = (std::uint32_t) mi & phaseMask;
        locked[k] = copies.slaveIncrement[k] == mi && s == m;
        if (! locked[k])
        {
            synced[syncedCount++] = k;
            fastest = std::max (fastest, masterStep[k]);
        }
    }
    const int wrapsPerChunk = (int) (((std::uint64_t) chunk * fastest + phaseMask) >> 31);

    const I lanes = V::laneIndex();
    for (std::size_t b = 0; b < n; b += chunk)
    {
        F acc[perChunk];
        I offsets[perChunk];
        #pragma GCC unroll 4
        for (int j = 0; j < perChunk; ++j)
        {
            acc[j] = V::zero();
            offsets[j] = withFm ? V::load (prefix + b + (std::size_t) (j * width)) : V::set (0u);
        }

        // The synced slaves' phases first, for all copies, so the long chain from a wrap through
        // its sync value to the table reads never holds up the sums.
        alignas (32) std::uint32_t slavePhases[maxCopies][chunk];
        for (int x = 0; x < syncedCount; ++x)
        {
            const int k = synced[x];
            const std::uint32_t M = masterStep[k], S = (std::uint32_t) copies.slaveIncrement[k];
            const I M1 = V::set (M), stepM = V::set ((std::uint32_t) width * M), stepS = V::set ((std::uint32_t) width * S);
            I master = V::add (V::set (start[k] + (std::uint32_t) b * M), V::laneMultiples (M));
            I linear = V::add (V::set ((std::uint32_t) b * S), V::laneMultiples (S));
            I run[perChunk], slave[perChunk];
            unsigned int wraps = 0; // bit i: the master wraps after sample b + i
            #pragma GCC unroll 4
            for (int j = 0; j < perChunk; ++j)
            {
                // master + M stays below 2^32, so its bit 31 marks a wrap
                const I masterV = V::bitAnd (withFm ? V::add (master, offsets[j]) : master, V::set (phaseMask));
                wraps |= V::signBits (V::add (masterV, M1)) << (j * width);
                run[j] = withFm ? V::add (linear, offsets[j]) : linear;
                slave[j] = V::add (V::set (base[k]), run[j]);
                master = V::add (master, stepM);
                linear = V::add (linear, stepS);
            }
            if (n - b < chunk)
                wraps &= (1u << (n - b)) - 1u; // samples past the block render (and are dropped) but make none

            // The sync value of the wrap after sample b + q, blended into the lanes after it;
            // q = chunk (no wrap left) moves none and keeps the base.
            const auto sync = [&] (int q)
            {
                const std::uint32_t next = (std::uint32_t) (b + (std::size_t) q + 1);
                const std::uint32_t offset = withFm ? prefix[b + (std::size_t) q] : 0u;
                const std::uint32_t wrapped = (start[k] + next * M + offset) & phaseMask;
                const std::uint32_t rebased = PhaseMath::truncateToUnits (copies.syncRatio[k] * (double) wrapped) - next * S - offset;
                #pragma GCC unroll 4
                for (int j = 0; j < perChunk; ++j)
                {
                    const I after = V::greater (V::add (lanes, V::set ((std::uint32_t) (j * width))), V::set ((std::uint32_t) q));
                    slave[j] = V::select (after, V::add (V::set (rebased), run[j]), slave[j]);
                }
                base[k] = q < (int) chunk ? rebased : base[k];
            };
            // As many wraps as the fastest master can make, without a branch on the phases; only
            // modulation can make more.
            for (int e = 0; e < wrapsPerChunk; ++e)
            {
                sync (__builtin_ctz (wraps | (1u << chunk)));
                wraps &= wraps - 1u;
            }
            while (wraps != 0)
            {
                sync (__builtin_ctz (wraps));
                wraps &= wraps - 1u;
            }
            #pragma GCC unroll 4
            for (int j = 0; j < perChunk; ++j)
                V::store (slavePhases[k] + j * width, slave[j]);
        }

        for (int k = 0; k < copyCount; ++k)
        {
            const float gain = copies.gain[k];
            if (gain == 0.0f)
                continue;
            const F gainV = V::set (gain);
            if (! locked[k])
            {
                #pragma GCC unroll 4
                for (int j = 0; j < perChunk; ++j)
                {
                    const std::uint32_t* phases = slavePhases[k] + j * width;
                    mixIn<V> (samples, [phases] (int i) { return (phases[i] & phaseMask) >> indexShift; }, V::load (phases), gainV, acc[j]);
                }
                continue;
            }

            const std::uint32_t M = masterStep[k];
            const std::uint32_t first = start[k] + (std::uint32_t) b * M;
            I master = V::add (V::set (first), V::laneMultiples (M));
            const I stepM = V::set ((std::uint32_t) width * M);
            std::uint32_t twice = 2u * first;
            #pragma GCC unroll 4
            for (int j = 0; j < perChunk; ++j)
            {
                if constexpr (withFm && V::cheapExtract)
                {
                    // The offsets differ per sample: half the indices from lane extracts, half from
                    // scalar sums, which run on different units.
                    const I phase = V::add (master, offsets[j]);
                    alignas (32) std::uint32_t lane[width];
                    V::store (lane, V::template shiftRight<indexShift> (V::bitAnd (phase, V::set (phaseMask))));
                    const RunIndex<withFm> run { twice, 2u * M, twicePrefix + b + (std::size_t) (j * width) };
                    mixIn<V> (samples, [&lane, &run] (int i) { return i < width / 2 ? lane[i] : run (i); }, phase, gainV, acc[j]);
                }
                else
                {
                    const RunIndex<withFm> at { twice, 2u * M, twicePrefix + b + (std::size_t) (j * width) };
                    mixIn<V> (samples, at, withFm ? V::add (master, offsets[j]) : master, gainV, acc[j]);
                }
                twice += 2u * (std::uint32_t) width * M;
                master = V::add (master, stepM);
            }
        }

        if (n - b >= chunk)
        {
            #pragma GCC unroll 4
            for (int j = 0; j < perChunk; ++j)
                V::store (out + b + (std::size_t) (j * width), acc[j]);
        }
        else
        {
            float rest[chunk];
            #pragma GCC unroll 4
            for (int j = 0; j < perChunk; ++j)
                V::store (rest + j * width, acc[j]);
            std::copy (rest, rest + (n - b), out + b);
        }
    }

    const std::uint32_t count = (std::uint32_t) n;
    for (int k = 0; k < copyCount; ++k)
    {
        const std::uint32_t m = (start[k] + count * masterStep[k] + total) & phaseMask;
        copies.master[k] = m;
        copies.slave[k] = locked[k] ? m : (base[k] + count * (std::uint32_t) copies.slaveIncrement[k] + total) & phaseMask;
    }
}

template <class V>
inline void renderWith (const Copies& copies, const float* samples, const std::uint32_t* fm, float* out, std::size_t n) noexcept
{
    if (fm != nullptr)
        renderBlock<V, true> (copies, samples, fm, out, n);
    else
        renderBlock<V, false> (copies, samples, fm, out, n);
}

// One function per instruction set, everything inlined into it so the lane helpers compile for it.
__attribute__ ((flatten)) void renderPlain (const Copies& copies, const float* samples, const std::uint32_t* fm, float* out, std::size_t n) noexcept
{
    renderWith<Lanes4> (copies, samples, fm, out, n);
}

VANTOR_TARGET_AVX2 __attribute__ ((flatten)) void renderAvx2 (const Copies& copies, const float* samples, const std::uint32_t* fm, float* out, std::size_t n) noexcept
{
    renderWith<Lanes8> (copies, samples, fm, out, n);
}

} // namespace

void SuperWaveOscillatorKernel::render (const Copies& copies, const float* samples, const std::uint32_t* fm, float* out, std::size_t n) noexcept
{
    n = std::min (n, maxBlock);
    const int count = std::min (copies.count, maxCopies);
    const Copies limited { copies.master, copies.slave, copies.masterIncrement, copies.slaveIncrement, copies.syncRatio, copies.gain, count };
    if (SimdDispatch::useAvx2())
        renderAvx2 (limited, samples, fm, out, n);
    else
        renderPlain (limited, samples, fm, out, n);
}

void SuperWaveOscillatorKernel::modulationOffsets (double factor, const float* in, std::uint32_t* fm, std::size_t n) noexcept
{
    // Products inside +-2^31 truncate in one vector instruction (exact: the product of two floats
    // fits a double); a pair outside takes the guarded scalar path.
    const __m128d f = _mm_set1_pd (factor);
    const __m128d limit = _mm_set1_pd (2147483648.0);
    const __m128d signBit = _mm_set1_pd (-0.0);
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2)
    {
        const __m128d x = _mm_mul_pd (_mm_cvtps_pd (_mm_castsi128_ps (_mm_loadl_epi64 ((const __m128i*) (in + i)))), f);
        if (_mm_movemask_pd (_mm_cmplt_pd (_mm_andnot_pd (signBit, x), limit)) == 3)
        {
            _mm_storel_epi64 ((__m128i*) (fm + i), _mm_cvttpd_epi32 (x));
        }
        else
        {
            fm[i] = PhaseMath::truncateToUnits (factor * (double) in[i]);
            fm[i + 1] = PhaseMath::truncateToUnits (factor * (double) in[i + 1]);
        }
    }
    for (; i < n; ++i)
        fm[i] = PhaseMath::truncateToUnits (factor * (double) in[i]);
}

} // namespace Morvex
