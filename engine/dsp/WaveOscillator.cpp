/*
 * Produces a wavetable signal from two 31-bit phase accumulators: the slave is the one heard, and
 * the master decides when the slave restarts. Setters only mark derived values stale; noteOn and
 * processChannel turn the pitch into increments and a table pointer through updateFrequencies. The
 * render loop works on local copies of the phases and stores them back, so consecutive blocks
 * join. Once both phases coincide at equal increments without FM, it switches to a plain advancing
 * read, eight samples at a time where AVX2 is in use.
 */
#include "engine/dsp/WaveOscillator.h"

#include "engine/dsp/DspRandom.h"
#include "engine/dsp/DspMath.h"
#include "engine/dsp/SimdDispatch.h"

#include <immintrin.h>

#include <algorithm>

// The AVX helpers pass vectors only to each other and are inlined into one AVX2 function.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Morvex
{

namespace
{
constexpr double twoPow30 = 1073741824.0;

/** WaveOscillator::readTable at eight phases. */
VANTOR_TARGET_AVX2 inline __m256 readTableAvx2 (const float* samples, __m256i phases, __m128i indexBits, __m128i fractionBits) noexcept
{
    // The shift leaves a 12-bit index, 0 to 4095, so the gather at index + 1 reaches sample 4096
    // at most, the first trailing guard.
    const __m256i index = _mm256_srl_epi32 (phases, indexBits);
    const __m256i steps = _mm256_and_si256 (_mm256_srl_epi32 (phases, fractionBits), _mm256_set1_epi32 (0xFF));
    const __m256 fraction = _mm256_mul_ps (_mm256_cvtepi32_ps (steps), _mm256_set1_ps (1.0f / 256.0f));
    const __m256 a = _mm256_i32gather_ps (samples, index, 4);
    const __m256 b = _mm256_i32gather_ps (samples + 1, index, 4);
    // Keep the order of operations of the scalar readTable, since one block can use both: this for
    // groups of eight, the scalar form for the rest.
    return _mm256_add_ps (_mm256_mul_ps (_mm256_sub_ps (_mm256_set1_ps (1.0f), fraction), a), _mm256_mul_ps (fraction, b));
}

/** The table reads of a phase that advances by a fixed step (no sync, no FM): the sums of
    WaveOscillator::readTable, eight at a time, for count / 8 * 8 samples. Answers the phase after
    the last of them. */
template <bool pulse>
VANTOR_TARGET_AVX2 std::uint32_t readSteadyAvx2 (const float* samples, std::uint32_t phase, std::uint32_t step, std::uint32_t width,
                                                 std::uint32_t indexShift, std::uint32_t fractionShift, float* output,
                                                 std::size_t count) noexcept
{
    const __m256i mask = _mm256_set1_epi32 ((int) PhaseMath::phaseMask);
    const __m128i indexBits = _mm_cvtsi32_si128 ((int) indexShift);
    const __m128i fractionBits = _mm_cvtsi32_si128 ((int) fractionShift);
    // Lane k holds k * step. A product that overflows 32 bits still has the right low 31 bits,
    // which are all the mask keeps.
    const __m256i offsets = _mm256_mullo_epi32 (_mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32 ((int) step));
    const std::uint32_t stride = (std::uint32_t) (8u * step);

    for (std::size_t i = 0; i + 8 <= count; i += 8)
    {
        const __m256i phases = _mm256_and_si256 (_mm256_add_epi32 (_mm256_set1_epi32 ((int) phase), offsets), mask);
        __m256 y = readTableAvx2 (samples, phases, indexBits, fractionBits);

        if constexpr (pulse)
            y = _mm256_sub_ps (y, readTableAvx2 (samples, _mm256_and_si256 (_mm256_add_epi32 (phases, _mm256_set1_epi32 ((int) width)), mask), indexBits, fractionBits));

        _mm256_storeu_ps (output + i, y);
        phase = (phase + stride) & PhaseMath::phaseMask;
    }

    return phase;
}
} // namespace

WaveOscillator::WaveOscillator()
{
    setNumParameters (9);
    parameters[8] = 880.0f;
    masterPhase = toPhase ((double) DspRandom::unipolar() * 2147483647.0);
}

float WaveOscillator::toValue (int index, float normalised) const
{
    return index == 5 ? normalised * 60.0f : normalised;
}

void WaveOscillator::setParameter (int index, float value)
{
    parameters[(std::uint64_t) index] = value;
    if (index == 0 || index == 4 || index == 5)
        needsRecompute = true;
}

void WaveOscillator::setWaveTableSet (const WaveTableSet* set)
{
    waveTableSet = set;
    // The table pointer still refers to the earlier selection here; the flag makes processChannel
    // select again before it renders.
    needsRecompute = true;
}

void WaveOscillator::updateFrequencies() noexcept
{
    const float reference = parameters[8] * samplePeriod;
    const float p4 = std::clamp (noteToFrequency (parameters[0], reference), 0.0f, 0.5f);
    const float p6 = std::clamp (noteToFrequency (parameters[0] + parameters[5], reference), 0.0f, 0.5f);
    // clamp lets NaN through; a NaN pitch plays nothing instead of an undefined increment
    parameters[4] = p4 == p4 ? p4 : 0.0f;
    parameters[6] = p6 == p6 ? p6 : 0.0f;
    // A full cycle is 2^31 units but the scale is 2^30, so the 0.5 limit becomes 2^29, a quarter
    // of a cycle per sample.
    masterIncrement = toPhase ((double) parameters[4] * twoPow30);
    slaveIncrement = toPhase ((double) parameters[6] * twoPow30);

    // Pitch 60 with a sync offset of 7 gives x = 68 / 12 = 5.67, hence table 11 if the set has
    // that many. The pointer refers into the set, which must stay unchanged while it is in use.
    if (waveTableSet != nullptr && waveTableSet->size() > 0)
        table = &waveTableSet->select (((double) parameters[0] + (double) parameters[5] + 1.0) / 12.0);
    else
        table = nullptr;
    indexShift = WaveTable::indexShift - 1;
    fractionShift = WaveTable::fractionShift - 1;
    needsRecompute = false;
}

void WaveOscillator::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    // The increments must be current before the slave phase is derived from their ratio below.
    updateFrequencies();
    if (parameters[2] > 0.0f)
        setPhase (parameters[2]);
    slavePhase = toPhase ((double) slaveIncrement * (double) masterPhase / (double) masterIncrement);
}

void WaveOscillator::setPhase (float normalisedPhase)
{
    // Scaling by 2^31 - 1 makes 1.0 the highest phase; 2^31 would wrap it to 0.
    masterPhase = toPhase ((double) normalisedPhase * 2147483647.0);
}

float WaveOscillator::getPhase() const
{
    return (float) masterPhase * (1.0f / 1073741824.0f);
}

void WaveOscillator::toTablePosition (double x, std::uint32_t& index, float& fraction) const noexcept
{
    // x = 0.5 becomes phase 2^29, which gives index 1024 and fraction 0.
    const std::uint32_t phase = toPhase (x * twoPow30);
    index = phase >> indexShift;
    fraction = (float) ((phase >> fractionShift) & 0xFFu) * (1.0f / 256.0f);
}

template <bool pulse>
void WaveOscillator::render (const float* fmInput, float* output, std::size_t count, std::uint32_t width) noexcept
{
    if (table == nullptr)
    {
        std::fill (output, output + count, 0.0f);
        return;
    }

    const float* samples = table->getSamples();
    const double fmFactor = fmInput != nullptr ? (double) parameters[1] * twoPow30 : 0.0;
    // With a master increment of 0 this is not finite, but newMaster then equals master, so the
    // wrap branch that reads the ratio is not entered.
    const double syncRatio = (double) slaveIncrement / (double) masterIncrement;
    std::uint32_t master = masterPhase, slave = slavePhase;
    const std::uint32_t masterStep = masterIncrement, slaveStep = slaveIncrement;
    std::size_t i = 0;

    // Without FM and sync the slave joins the master at the master's first wrap and then moves
    // with it: from there each sample is a plain table read at a steadily advancing phase.
    const bool steady = ! (fmFactor > 0.0) && masterStep == slaveStep;

    for (; i < count; ++i)
    {
        // Tested per sample because the phases may meet in mid-block: at equal increments the
        // ratio is 1, so a wrap sets the slave to newMaster.
        if (steady && slave == master)
        {
            if (SimdDispatch::useAvx2())
            {
                // With 29 samples left, 24 go through the vector loop and the scalar loop below
                // finishes the other 5.
                const std::size_t vectors = (count - i) / 8 * 8;
                master = readSteadyAvx2<pulse> (samples, master, masterStep, width, indexShift, fractionShift, output + i, vectors);
                i += vectors;
            }

            for (; i < count; ++i)
            {
                float y = readTable (samples, master);
                if constexpr (pulse)
                    y -= readTable (samples, (master + width) & PhaseMath::phaseMask);
                output[i] = y;
                master = (master + masterStep) & PhaseMath::phaseMask;
            }

            // Storing equal phases lets the next block enter the steady path at its first sample
            // if the increments stay equal.
            slave = master;
            break;
        }

        float y = readTable (samples, slave);
        if constexpr (pulse)
            y -= readTable (samples, (slave + width) & PhaseMath::phaseMask);
        output[i] = y;

        const std::uint32_t newMaster = (master + masterStep) & PhaseMath::phaseMask;
        // A step is at most 2^29, so the masked sum is smaller than the old phase exactly when the
        // master wrapped. FM is added afterwards and does not count as a wrap.
        if (newMaster >= master)
            slave = (slave + slaveStep) & PhaseMath::phaseMask;
        else // the master wrapped: restart the slave in proportion (hard sync)
            slave = toPhase (syncRatio * (double) newMaster);

        if (fmFactor > 0.0)
        {
            // The offset stays in both phases, so it accumulates from sample to sample. A negative
            // one works through modular arithmetic: -1 is 0xFFFFFFFF, and adding it under the mask
            // steps back by one unit.
            const std::uint32_t fm = PhaseMath::truncateToUnits (fmFactor * (double) fmInput[i]);
            master = (newMaster + fm) & PhaseMath::phaseMask;
            slave = (slave + fm) & PhaseMath::phaseMask;
        }
        else
        {
            master = newMaster;
        }
    }

    masterPhase = master;
    slavePhase = slave;
}

void WaveOscillator::processChannel (const float* fmInput, float* output, std::size_t count)
{
    if (needsRecompute)
        updateFrequencies();
    render<false> (fmInput, output, count, 0);
}

// The template body is visible only in this source file, so the pulse form is instantiated here
// for callers elsewhere; processChannel already instantiates the other.
template void WaveOscillator::render<true> (const float*, float*, std::size_t, std::uint32_t) noexcept;

} // namespace Morvex
