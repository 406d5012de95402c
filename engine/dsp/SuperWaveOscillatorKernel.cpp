#include "engine/dsp/SuperWaveOscillatorKernel.h"

#include "engine/dsp/PhaseMath.h"
#include "engine/dsp/SimdDispatch.h"

#include <immintrin.h>

#include <algorithm>

namespace Morvex
{

namespace
{

using Copies = SuperWaveOscillatorKernel::Copies;

constexpr std::size_t maxBlock = SuperWaveOscillatorKernel::maxBlock;
constexpr int maxCopies = 12; // 11 copies padded to whole vectors of four doubles
constexpr std::uint32_t phaseMask = PhaseMath::phaseMask;
constexpr int indexShift = 19, fractionShift = 11; // the table's shifts for 31-bit phases

inline float readTable (const float* samples, std::uint32_t phase) noexcept
{
    const std::uint32_t index = phase >> indexShift;
    const float fraction = (float) ((phase >> fractionShift) & 0xFFu) * (1.0f / 256.0f);
    return (1.0f - fraction) * samples[index] + fraction * samples[index + 1];
}

/** The most master wraps any copy can make in n samples (each wrap passes 2^31). */
inline int maxWrapsIn (const Copies& copies, std::size_t n) noexcept
{
    std::uint64_t largest = 0;
    for (int k = 0; k < copies.count; ++k)
        largest = std::max<std::uint64_t> (largest, (std::uint32_t) copies.masterIncrement[k] & phaseMask);
    return (int) ((n * largest + phaseMask) >> 31);
}

// The plain kernel: per copy, per sample, the sync branch inline.
template <bool withFm>
void renderPerSample (const Copies& copies, const float* samples, const std::uint32_t* fm, float* out, std::size_t n) noexcept
{
    std::fill (out, out + n, 0.0f);
    for (int k = 0; k < copies.count; ++k)
    {
        const float g = copies.gain[k];
        std::uint32_t m = copies.master[k], s = copies.slave[k];
        const std::uint32_t mStep = (std::uint32_t) copies.masterIncrement[k];
        const std::uint32_t sStep = (std::uint32_t) copies.slaveIncrement[k];
        const double ratio = copies.syncRatio[k];

        for (std::size_t i = 0; i < n; ++i)
        {
            if (g != 0.0f)
                out[i] += g * readTable (samples, s);
            const std::uint32_t newMaster = (m + mStep) & phaseMask;
            const std::uint32_t next = newMaster >= m ? s + sStep : PhaseMath::truncateToUnits (ratio * (double) newMaster);
            if constexpr (withFm)
            {
                m = (newMaster + fm[i]) & phaseMask;
                s = (next + fm[i]) & phaseMask;
            }
            else
            {
                m = newMaster;
                s = next & phaseMask;
            }
        }
        copies.master[k] = m;
        copies.slave[k] = s;
    }
}

// The wraps of one copy in scalar integer arithmetic, for the plain kernel: the same events as
// findWraps gives (positions beyond the block when none), the sync exact as in the per-sample loop.
inline std::uint32_t findCopyWraps (const Copies& copies, int k, std::size_t n, int events, std::int32_t* position,
                                    std::uint32_t* newBase) noexcept
{
    const std::uint32_t M = (std::uint32_t) copies.masterIncrement[k] & phaseMask;
    const std::uint32_t S = (std::uint32_t) copies.slaveIncrement[k];
    std::uint32_t m = copies.master[k], base = copies.slave[k], start = 0;
    for (int j = 0; j < events; ++j)
    {
        position[j] = 1000000;
        if (M == 0)
            continue;
        const std::uint32_t steps = (0x80000000u - m + M - 1u) / M; // updates until the wrap
        const std::uint32_t at = start + steps - 1u;
        if (at >= n)
            continue;
        m = m + steps * M - 0x80000000u;
        start = at + 1u;
        base = PhaseMath::truncateToUnits (copies.syncRatio[k] * (double) m) - start * S;
        position[j] = (std::int32_t) at;
        newBase[j] = base;
    }
    return base;
}

// Plain kernel without modulation: the AVX2 kernel's runs four samples at a time with SSE2.
void renderRunsPlain (const Copies& copies, const float* samples, float* out, std::size_t n) noexcept
{
    constexpr int maxEvents = (int) maxBlock + 1;
    alignas (16) float acc[maxBlock];
    std::int32_t position[maxEvents];
    std::uint32_t newBase[maxEvents];

    const int events = std::min (maxWrapsIn (copies, n), maxEvents);
    const std::size_t groups = (n + 3) / 4;
    for (std::size_t g = 0; g < groups; ++g)
        _mm_store_ps (acc + 4 * g, _mm_setzero_ps());

    const __m128i lanes = _mm_setr_epi32 (0, 1, 2, 3);
    const __m128i maskV = _mm_set1_epi32 ((int) phaseMask);
    const __m128i byteMask = _mm_set1_epi32 (0xFF);
    const __m128 scale = _mm_set1_ps (1.0f / 256.0f);
    const __m128 one = _mm_set1_ps (1.0f);

    for (int k = 0; k < copies.count; ++k)
    {
        const std::uint32_t M = (std::uint32_t) copies.masterIncrement[k] & phaseMask;
        const std::uint32_t S = (std::uint32_t) copies.slaveIncrement[k];
        const std::uint32_t startSlave = copies.slave[k];
        const std::uint32_t finalBase = findCopyWraps (copies, k, n, events, position, newBase);
        const float gain = copies.gain[k];
        if (gain != 0.0f)
        {
            const __m128 gainV = _mm_set1_ps (gain);
            __m128i sampleIndex = lanes;
            __m128i linear = _mm_setr_epi32 (0, (int) S, (int) (2u * S), (int) (3u * S));
            const __m128i groupS = _mm_set1_epi32 ((int) (4u * S));
            const __m128i four = _mm_set1_epi32 (4);

            for (std::size_t b = 0; b < 4 * groups; b += 4)
            {
                __m128i slaveV = _mm_add_epi32 (_mm_set1_epi32 ((int) startSlave), linear);
                for (int j = 0; j < events; ++j)
                {
                    const __m128i after = _mm_cmpgt_epi32 (sampleIndex, _mm_set1_epi32 (position[j]));
                    const __m128i rebased = _mm_add_epi32 (_mm_set1_epi32 ((int) newBase[j]), linear);
                    slaveV = _mm_or_si128 (_mm_and_si128 (after, rebased), _mm_andnot_si128 (after, slaveV));
                }
                slaveV = _mm_and_si128 (slaveV, maskV);
                const __m128i index = _mm_srli_epi32 (slaveV, indexShift);
                const __m128 fraction = _mm_mul_ps (_mm_cvtepi32_ps (_mm_and_si128 (_mm_srli_epi32 (slaveV, fractionShift), byteMask)), scale);

                const std::uint64_t i01 = (std::uint64_t) _mm_cvtsi128_si64 (index);
                const std::uint64_t i23 = (std::uint64_t) _mm_cvtsi128_si64 (_mm_unpackhi_epi64 (index, index));
                const auto pair = [samples] (std::uint64_t i) { return _mm_loadl_epi64 ((const __m128i*) (samples + i)); };
                const __m128 first = _mm_castsi128_ps (_mm_unpacklo_epi64 (pair (i01 & 0xFFFFFFFFu), pair (i01 >> 32)));
                const __m128 second = _mm_castsi128_ps (_mm_unpacklo_epi64 (pair (i23 & 0xFFFFFFFFu), pair (i23 >> 32)));
                const __m128 a = _mm_shuffle_ps (first, second, 0x88);
                const __m128 c = _mm_shuffle_ps (first, second, 0xDD);

                const __m128 value = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (one, fraction), a), _mm_mul_ps (fraction, c));
                _mm_store_ps (acc + b, _mm_add_ps (_mm_load_ps (acc + b), _mm_mul_ps (gainV, value)));

                sampleIndex = _mm_add_epi32 (sampleIndex, four);
                linear = _mm_add_epi32 (linear, groupS);
            }
        }

        const std::uint32_t count = (std::uint32_t) n;
        copies.master[k] = (copies.master[k] + count * M) & phaseMask;
        copies.slave[k] = (finalBase + count * S) & phaseMask;
    }

    std::copy (acc, acc + n, out);
}

// Reads samples[index] and samples[index + 1] for eight indices into a and c. Plain 64-bit loads
// of the neighbour pairs beat the gather instructions on the processors measured.
VANTOR_TARGET_AVX2 inline void readPairs (const float* samples, __m256i index, __m256& a, __m256& c) noexcept
{
    const __m128i low = _mm256_castsi256_si128 (index), high = _mm256_extracti128_si256 (index, 1);
    const std::uint64_t i01 = (std::uint64_t) _mm_cvtsi128_si64 (low), i23 = (std::uint64_t) _mm_extract_epi64 (low, 1);
    const std::uint64_t i45 = (std::uint64_t) _mm_cvtsi128_si64 (high), i67 = (std::uint64_t) _mm_extract_epi64 (high, 1);
    const auto pair = [samples] (std::uint64_t i) { return _mm_loadl_epi64 ((const __m128i*) (samples + i)); };
    const __m128i p0 = pair (i01 & 0xFFFFFFFFu), p1 = pair (i01 >> 32), p2 = pair (i23 & 0xFFFFFFFFu), p3 = pair (i23 >> 32);
    const __m128i p4 = pair (i45 & 0xFFFFFFFFu), p5 = pair (i45 >> 32), p6 = pair (i67 & 0xFFFFFFFFu), p7 = pair (i67 >> 32);
    // [p0 p1 | p4 p5] and [p2 p3 | p6 p7]: the even floats are a, the odd ones c, in sample order
    const __m256 first = _mm256_castsi256_ps (_mm256_inserti128_si256 (_mm256_castsi128_si256 (_mm_unpacklo_epi64 (p0, p1)), _mm_unpacklo_epi64 (p4, p5), 1));
    const __m256 second = _mm256_castsi256_ps (_mm256_inserti128_si256 (_mm256_castsi128_si256 (_mm_unpacklo_epi64 (p2, p3)), _mm_unpacklo_epi64 (p6, p7), 1));
    a = _mm256_shuffle_ps (first, second, 0x88);
    c = _mm256_shuffle_ps (first, second, 0xDD);
}

// acc += gain x the table read at eight slave phases (any upper bit), in the scalar order of operations.
VANTOR_TARGET_AVX2 inline void accumulate (const float* samples, __m256i slave, __m256 gain, float* acc) noexcept
{
    slave = _mm256_and_si256 (slave, _mm256_set1_epi32 ((int) phaseMask));
    const __m256i index = _mm256_srli_epi32 (slave, indexShift);
    const __m256i steps = _mm256_and_si256 (_mm256_srli_epi32 (slave, fractionShift), _mm256_set1_epi32 (0xFF));
    const __m256 fraction = _mm256_mul_ps (_mm256_cvtepi32_ps (steps), _mm256_set1_ps (1.0f / 256.0f));
    __m256 a, c;
    readPairs (samples, index, a, c);
    const __m256 value = _mm256_add_ps (_mm256_mul_ps (_mm256_sub_ps (_mm256_set1_ps (1.0f), fraction), a), _mm256_mul_ps (fraction, c));
    _mm256_store_ps (acc, _mm256_add_ps (_mm256_load_ps (acc), _mm256_mul_ps (gain, value)));
}

// Low 31 bits of PhaseMath::truncateToUnits (x), for four doubles at once.
VANTOR_TARGET_AVX2 inline __m256d truncateToPhase (__m256d x) noexcept
{
    const __m256d limit = _mm256_set1_pd (4611686018427387904.0); // 2^62
    const __m256d cycle = _mm256_set1_pd (2147483648.0);
    const __m256d perCycle = _mm256_set1_pd (1.0 / 2147483648.0);
    __m256d t = _mm256_round_pd (x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    t = _mm256_max_pd (_mm256_min_pd (t, limit), _mm256_sub_pd (_mm256_setzero_pd(), limit));
    t = _mm256_andnot_pd (_mm256_cmp_pd (x, x, _CMP_UNORD_Q), t); // NaN gives 0
    return _mm256_sub_pd (t, _mm256_mul_pd (_mm256_floor_pd (_mm256_mul_pd (t, perCycle)), cycle));
}

/** The master wraps of every copy in a block without modulation, four copies per vector:
    event j of copy k is the sample after which the wrap happens (a number beyond the block when
    there is none) and the new slave base, such that the slave of sample i after it is
    base + i x S (low 31 bits). `base` enters with the copies' slave phases and leaves with the
    base after the block's last wrap. */
VANTOR_TARGET_AVX2 void findWraps (const Copies& copies, std::size_t n, int events, std::int32_t (*position)[maxCopies],
                                   std::int32_t (*newBase)[maxCopies], std::int32_t* base) noexcept
{
    alignas (32) double master[maxCopies], stepM[maxCopies], stepS[maxCopies], ratio[maxCopies], slave[maxCopies];
    for (int k = 0; k < maxCopies; ++k)
    {
        const bool used = k < copies.count;
        master[k] = used ? (double) copies.master[k] : 0.0;
        stepM[k] = used ? (double) ((std::uint32_t) copies.masterIncrement[k] & phaseMask) : 0.0;
        stepS[k] = used ? (double) (std::uint32_t) copies.slaveIncrement[k] : 0.0;
        ratio[k] = used ? copies.syncRatio[k] : 0.0;
        slave[k] = used ? (double) copies.slave[k] : 0.0;
    }

    const __m256d cycle = _mm256_set1_pd (2147483648.0);
    const __m256d perCycle = _mm256_set1_pd (1.0 / 2147483648.0);
    const __m256d one = _mm256_set1_pd (1.0);
    const __m256d count = _mm256_set1_pd ((double) n);
    const __m256d none = _mm256_set1_pd (1.0e6);

    for (int v = 0; v < maxCopies; v += 4)
    {
        const __m256d M = _mm256_load_pd (stepM + v), S = _mm256_load_pd (stepS + v), r = _mm256_load_pd (ratio + v);
        __m256d start = _mm256_setzero_pd(), m = _mm256_load_pd (master + v), b = _mm256_load_pd (slave + v);
        for (int j = 0; j < events; ++j)
        {
            // Updates until the wrap: ceil ((2^31 - m) / M), exact in doubles (infinite for M = 0).
            const __m256d steps = _mm256_ceil_pd (_mm256_div_pd (_mm256_sub_pd (cycle, m), M));
            const __m256d at = _mm256_sub_pd (_mm256_add_pd (start, steps), one);
            const __m256d hit = _mm256_cmp_pd (at, count, _CMP_LT_OQ);
            const __m256d wrapped = _mm256_sub_pd (_mm256_add_pd (m, _mm256_mul_pd (steps, M)), cycle);
            const __m256d sync = truncateToPhase (_mm256_mul_pd (r, wrapped));
            const __m256d next = _mm256_add_pd (at, one);
            __m256d rebased = _mm256_sub_pd (sync, _mm256_mul_pd (next, S));
            rebased = _mm256_sub_pd (rebased, _mm256_mul_pd (_mm256_floor_pd (_mm256_mul_pd (rebased, perCycle)), cycle));

            _mm_store_si128 ((__m128i*) (position[j] + v), _mm256_cvttpd_epi32 (_mm256_blendv_pd (none, at, hit)));
            _mm_store_si128 ((__m128i*) (newBase[j] + v), _mm256_cvttpd_epi32 (rebased));
            start = _mm256_blendv_pd (start, next, hit);
            m = _mm256_blendv_pd (m, wrapped, hit);
            b = _mm256_blendv_pd (b, rebased, hit);
        }
        _mm_store_si128 ((__m128i*) (base + v), _mm256_cvttpd_epi32 (b));
    }
}

// Without modulation: wraps found for all copies first, then every copy renders its runs eight
// samples at a time, each wrap blending its new base into the lanes after it.
VANTOR_TARGET_AVX2 void renderRunsAvx2 (const Copies& copies, const float* samples, float* out, std::size_t n) noexcept
{
    constexpr int maxEvents = (int) maxBlock + 1;
    alignas (32) float acc[maxBlock];
    alignas (16) std::int32_t position[maxEvents][maxCopies], newBase[maxEvents][maxCopies], finalBase[maxCopies];

    const int events = std::min (maxWrapsIn (copies, n), maxEvents);
    findWraps (copies, n, events, position, newBase, finalBase);

    const std::size_t groups = (n + 7) / 8;
    for (std::size_t g = 0; g < groups; ++g)
        _mm256_store_ps (acc + 8 * g, _mm256_setzero_ps());

    const __m256i lanes = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i eight = _mm256_set1_epi32 (8);

    for (int k = 0; k < copies.count; ++k)
    {
        const std::uint32_t M = (std::uint32_t) copies.masterIncrement[k] & phaseMask;
        const std::uint32_t S = (std::uint32_t) copies.slaveIncrement[k];
        const float gain = copies.gain[k];
        if (gain != 0.0f)
        {
            const __m256 gainV = _mm256_set1_ps (gain);
            __m256i sampleIndex = lanes;
            __m256i linear = _mm256_mullo_epi32 (lanes, _mm256_set1_epi32 ((int) S));
            const __m256i groupS = _mm256_set1_epi32 ((int) (8u * S));
            const __m256i startBase = _mm256_set1_epi32 ((int) copies.slave[k]);

            for (std::size_t b = 0; b < 8 * groups; b += 8)
            {
                __m256i slaveV = _mm256_add_epi32 (startBase, linear);
                for (int j = 0; j < events; ++j)
                {
                    const __m256i after = _mm256_cmpgt_epi32 (sampleIndex, _mm256_set1_epi32 (position[j][k]));
                    slaveV = _mm256_blendv_epi8 (slaveV, _mm256_add_epi32 (_mm256_set1_epi32 (newBase[j][k]), linear), after);
                }
                accumulate (samples, slaveV, gainV, acc + b);

                sampleIndex = _mm256_add_epi32 (sampleIndex, eight);
                linear = _mm256_add_epi32 (linear, groupS);
            }
        }

        const std::uint32_t count = (std::uint32_t) n;
        copies.master[k] = (copies.master[k] + count * M) & phaseMask;
        copies.slave[k] = ((std::uint32_t) finalBase[k] + count * S) & phaseMask;
    }

    std::copy (acc, acc + n, out);
}

// With modulation: per copy, the master phases of eight samples come from the prefix sums of the
// offsets, the wraps from the sign bit of master + step, and each wrap's sync value in scalar code.
VANTOR_TARGET_AVX2 void renderModulatedAvx2 (const Copies& copies, const float* samples, const std::uint32_t* fm, float* out, std::size_t n) noexcept
{
    alignas (32) float acc[maxBlock];
    alignas (32) std::uint32_t prefix[maxBlock + 8];

    const std::size_t groups = (n + 7) / 8;
    for (std::size_t g = 0; g < groups; ++g)
        _mm256_store_ps (acc + 8 * g, _mm256_setzero_ps());

    std::uint32_t total = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        prefix[i] = total;
        total += fm[i];
    }
    for (std::size_t i = n; i < 8 * groups; ++i)
        prefix[i] = total;

    const __m256i lanes = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i maskV = _mm256_set1_epi32 ((int) phaseMask);

    for (int k = 0; k < copies.count; ++k)
    {
        const std::uint32_t M = (std::uint32_t) copies.masterIncrement[k] & phaseMask;
        const std::uint32_t S = (std::uint32_t) copies.slaveIncrement[k];
        const double ratio = copies.syncRatio[k];
        const float gain = copies.gain[k];
        const bool audible = gain != 0.0f;
        const __m256 gainV = _mm256_set1_ps (gain);
        const std::uint32_t m0 = copies.master[k];
        std::uint32_t base = copies.slave[k]; // slave of sample i = base + i x S + prefix[i]

        const __m256i stepM = _mm256_set1_epi32 ((int) M);
        __m256i masterRun = _mm256_add_epi32 (_mm256_set1_epi32 ((int) m0), _mm256_mullo_epi32 (lanes, stepM));
        __m256i laneS = _mm256_mullo_epi32 (lanes, _mm256_set1_epi32 ((int) S));
        const __m256i groupM = _mm256_set1_epi32 ((int) (8u * M));
        const __m256i groupS = _mm256_set1_epi32 ((int) (8u * S));

        for (std::size_t b = 0; b < 8 * groups; b += 8)
        {
            const __m256i offsets = _mm256_load_si256 ((const __m256i*) (prefix + b));
            const __m256i masterV = _mm256_and_si256 (_mm256_add_epi32 (masterRun, offsets), maskV);
            // master + step stays below 2^32, so bit 31 is the wrap
            unsigned int wraps = (unsigned int) _mm256_movemask_ps (_mm256_castsi256_ps (_mm256_add_epi32 (masterV, stepM)));
            if (n - b < 8)
                wraps &= (1u << (n - b)) - 1u;

            const __m256i linear = _mm256_add_epi32 (laneS, offsets);
            __m256i slaveV = _mm256_add_epi32 (_mm256_set1_epi32 ((int) base), linear);
            while (wraps != 0)
            {
                const int q = __builtin_ctz (wraps);
                wraps &= wraps - 1u;
                const std::uint32_t next = (std::uint32_t) (b + (std::size_t) q + 1);
                const std::uint32_t offset = prefix[b + (std::size_t) q];
                const std::uint32_t wrapped = (m0 + next * M + offset) & phaseMask;
                base = PhaseMath::truncateToUnits (ratio * (double) wrapped) - next * S - offset;
                const __m256i after = _mm256_cmpgt_epi32 (lanes, _mm256_set1_epi32 (q));
                slaveV = _mm256_blendv_epi8 (slaveV, _mm256_add_epi32 (_mm256_set1_epi32 ((int) base), linear), after);
            }

            if (audible)
            {
                accumulate (samples, slaveV, gainV, acc + b);
            }

            masterRun = _mm256_add_epi32 (masterRun, groupM);
            laneS = _mm256_add_epi32 (laneS, groupS);
        }

        const std::uint32_t count = (std::uint32_t) n;
        copies.master[k] = (m0 + count * M + total) & phaseMask;
        copies.slave[k] = (base + count * S + total) & phaseMask;
    }

    std::copy (acc, acc + n, out);
}

} // namespace

void SuperWaveOscillatorKernel::render (const Copies& copies, const float* samples, const std::uint32_t* fm, float* out, std::size_t n) noexcept
{
    n = std::min (n, maxBlock);
    if (SimdDispatch::useAvx2() && copies.count <= maxCopies)
    {
        if (fm != nullptr)
            renderModulatedAvx2 (copies, samples, fm, out, n);
        else
            renderRunsAvx2 (copies, samples, out, n);
    }
    else
    {
        if (fm != nullptr)
            renderPerSample<true> (copies, samples, fm, out, n);
        else
            renderRunsPlain (copies, samples, out, n);
    }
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
        const __m128d x = _mm_mul_pd (_mm_cvtps_pd (_mm_castpd_ps (_mm_load_sd ((const double*) (in + i)))), f);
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
