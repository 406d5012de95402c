#pragma once

#include "engine/OscillatorBase.h"
#include "engine/RampValue.h"
#include "engine/dsp/DspRandom.h"
#include "engine/dsp/PhaseMath.h"
#include "engine/dsp/DspMath.h"
#include "engine/dsp/WaveTableSet.h"

#include <algorithm>
#include <cmath>

namespace Morvex::reference
{

/** The super-wave oscillator as it was before its sample loop was vectorised: one copy after
    another, per sample, with the sync branch inline. Tests and benchmarks hold the product's
    oscillator against it.

    Super-wave oscillator: `numCopies` (at most 11) detuned copies of a band-limited wavetable
    oscillator, each with its own master and slave phase (so each is hard-syncable), mixed by one
    "mix" control that brings the detuned copies in one after another.

    At mix 0 only copy 0 (never detuned) sounds, at gain 1; at mix 1 all copies play at
    1/sqrt(numCopies). Mix changes glide by 0.1 per block; a note-on makes the next block jump.
    Frequencies reach half the sample rate. Processing allocates nothing.

    Parameters: 0 pitch, 1 FM depth, 2 start phase of copy 0, 4 / 6 master / slave normalised
    increment (recompute), 5 sync offset in semitones (normalised x 60), 8 mix (0..1),
    9 detune amount, 10 tune (2 x reference Hz, 880).
*/
template <int numCopies = 11>
class FormerSuperWaveOscillator : public OscillatorBase
{
    static_assert (numCopies >= 1 && numCopies <= 11, "the detune table has 11 entries");

public:
    FormerSuperWaveOscillator()
    {
        setNumParameters (11);
        parameters[10] = 880.0f;
        mix.step = 0.1f;
        for (int k = 0; k < numCopies; ++k)
        {
            const std::uint32_t phase = PhaseMath::toPhase ((double) DspRandom::unipolar() * 2147483648.0);
            master[k] = slave[k] = phase;
            masterIncrement[k] = slaveIncrement[k] = 1;
            gain[k] = 0.0f;
        }
    }

    void setMasterTune (float referencePitch) override { setParameter (10, 2.0f * referencePitch); }

    float toValue (int index, float normalised) const override
    {
        return index == 5 ? normalised * 60.0f : normalised;
    }

    void setParameter (int index, float value) override
    {
        parameters[(std::uint64_t) index] = value;
        if (index == 0 || index == 4 || index == 5 || index == 9)
            needsRecompute = true;
        else if (index == 8)
            mix.setTarget (std::clamp (value, 0.0f, 1.0f));
    }

    void noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t) override
    {
        updateFrequencies();
        if (parameters[2] > 0.0f)
            master[0] = PhaseMath::toPhase ((double) parameters[2] * 2147483648.0);
        needsGainRefresh = true;
        slave[0] = PhaseMath::toPhase ((double) slaveIncrement[0] * (double) master[0] / (double) masterIncrement[0]);
    }

    void processChannel (const float* fmInput, float* output, std::size_t count) override
    {
        if (needsRecompute)
            updateFrequencies();
        if (mix.moving || needsGainRefresh)
            updateGains();
        if (table == nullptr)
        {
            std::fill (output, output + count, 0.0f);
            return;
        }

        const double fmFactor = fmInput != nullptr ? (double) parameters[1] * 1073741824.0 : 0.0;
        constexpr std::size_t chunk = 64;
        std::uint32_t fm[chunk];

        for (std::size_t start = 0; start < count; start += chunk)
        {
            const std::size_t n = std::min (chunk, count - start);
            float* out = output + start;
            std::fill (out, out + n, 0.0f);

            if (fmFactor > 0.0)
            {
                for (std::size_t i = 0; i < n; ++i)
                    fm[i] = PhaseMath::truncateToUnits (fmFactor * (double) fmInput[start + i]);
                for (int k = 0; k < numCopies; ++k)
                    renderCopy<true> (k, out, n, fm);
            }
            else
            {
                for (int k = 0; k < numCopies; ++k)
                    renderCopy<false> (k, out, n, fm);
            }
        }
    }

    /** Stores the shared wavetable set to play (not owned). */
    virtual void setWaveTableSet (const WaveTableSet* set)
    {
        waveTableSet = set;
        needsRecompute = true;
    }

    /** Takes the phases of another oscillator's copies (both start from random phases). */
    template <typename Other>
    void copyPhasesFrom (const Other& other) noexcept
    {
        for (int k = 0; k < numCopies; ++k)
        {
            master[k] = other.getMasterPhase (k);
            slave[k] = other.getSlavePhase (k);
        }
    }

    /** The current gain of copy k (for tests and displays). */
    float getCopyGain (int k) const noexcept { return gain[k]; }
    /** The phases of copy k. */
    std::uint32_t getMasterPhase (int k) const noexcept { return master[k]; }
    std::uint32_t getSlavePhase (int k) const noexcept { return slave[k]; }

    static constexpr float detune[11] = { 0.0f, 0.10745242f, -0.11002313f, 0.08613254f, -0.08587628f,
                                          0.06216538f, -0.06288439f, 0.03486273f, 0.03501217f,
                                          0.01991221f, -0.01952356f };

private:
    static std::int32_t toIncrement (double x) noexcept
    {
        return x >= -2147483648.0 && x < 2147483648.0 ? (std::int32_t) x : INT32_MIN;
    }

    void updateFrequencies() noexcept
    {
        const float reference = parameters[10] * samplePeriod;
        const float p4 = std::clamp (noteToFrequency (parameters[0], reference), 0.0f, 1.0f);
        const float p6 = std::clamp (noteToFrequency (parameters[0] + parameters[5], reference), 0.0f, 1.0f);
        parameters[4] = p4 == p4 ? p4 : 0.0f;
        parameters[6] = p6 == p6 ? p6 : 0.0f;
        for (int k = 0; k < numCopies; ++k)
        {
            const float factor = parameters[9] * detune[k] + 1.0f;
            masterIncrement[k] = toIncrement ((double) (factor * parameters[4]) * 1073741824.0);
            slaveIncrement[k] = toIncrement ((double) (factor * parameters[6]) * 1073741824.0);
        }
        if (waveTableSet != nullptr && waveTableSet->size() > 0)
            table = &waveTableSet->select (((double) parameters[0] + (double) parameters[5] + 1.0) / 12.0);
        else
            table = nullptr;
        needsRecompute = false;
    }

    void updateGains() noexcept
    {
        if (needsGainRefresh)
            mix.jumpToTarget();
        const float d = mix.next();
        const float c = 10.0f * d * d;
        const float inv = 1.0f / std::sqrt (1.0f + c);
        for (int k = 0; k < numCopies; ++k)
            gain[k] = std::clamp ((1.0f - (float) k + c) * inv, 0.0f, inv);
        needsGainRefresh = false;
    }

    template <bool withFm>
    void renderCopy (int k, float* out, std::size_t n, const std::uint32_t* fm) noexcept
    {
        const float g = gain[k];
        std::uint32_t m = master[k], s = slave[k];
        const std::uint32_t mStep = (std::uint32_t) masterIncrement[k], sStep = (std::uint32_t) slaveIncrement[k];
        const double syncRatio = (double) slaveIncrement[k] / (double) masterIncrement[k];
        const float* samples = table->getSamples();
        constexpr std::uint32_t indexShift = WaveTable::indexShift - 1, fractionShift = WaveTable::fractionShift - 1;

        for (std::size_t i = 0; i < n; ++i)
        {
            const std::uint32_t index = s >> indexShift;
            const float fraction = (float) ((s >> fractionShift) & 0xFFu) * (1.0f / 256.0f);
            out[i] += g * ((1.0f - fraction) * samples[index] + fraction * samples[index + 1]);

            const std::uint32_t newMaster = (m + mStep) & PhaseMath::phaseMask;
            std::uint32_t next;
            if (newMaster >= m)
                next = s + sStep;
            else
                next = PhaseMath::truncateToUnits (syncRatio * (double) newMaster);
            if constexpr (withFm)
            {
                m = (newMaster + fm[i]) & PhaseMath::phaseMask;
                s = (next + fm[i]) & PhaseMath::phaseMask;
            }
            else
            {
                m = newMaster;
                s = next & PhaseMath::phaseMask;
            }
        }
        master[k] = m;
        slave[k] = s;
    }

    const WaveTableSet* waveTableSet = nullptr;
    const WaveTable* table = nullptr;
    bool needsRecompute = true, needsGainRefresh = true;
    RampValue mix;
    std::uint32_t master[numCopies], slave[numCopies];
    std::int32_t masterIncrement[numCopies], slaveIncrement[numCopies];
    float gain[numCopies];
};

} // namespace Morvex::reference
