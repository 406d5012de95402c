#pragma once

#include "engine/OscillatorBase.h"
#include "engine/RampValue.h"
#include "engine/dsp/DspRandom.h"
#include "engine/dsp/PhaseMath.h"
#include "engine/dsp/SuperWaveOscillatorKernel.h"
#include "engine/dsp/DspMath.h"
#include "engine/dsp/WaveTableSet.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

/** Super-wave oscillator: `numCopies` (at most 11) detuned copies of a band-limited wavetable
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
class SuperWaveOscillator : public OscillatorBase
{
    static_assert (numCopies >= 1 && numCopies <= 11, "the detune table has 11 entries");

public:
    SuperWaveOscillator()
    {
        setNumParameters (11);
        parameters[10] = 880.0f;
        mix.step = 0.1f;
        for (int k = 0; k < numCopies; ++k)
        {
            const std::uint32_t phase = PhaseMath::toPhase ((double) DspRandom::unipolar() * 2147483648.0);
            master[k] = slave[k] = phase;
            masterIncrement[k] = slaveIncrement[k] = 1;
            syncRatio[k] = 1.0;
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

        // A positive depth modulates (a NaN depth does not).
        const double fmFactor = fmInput != nullptr ? (double) parameters[1] * 1073741824.0 : 0.0;
        const bool withFm = fmFactor > 0.0;
        const SuperWaveOscillatorKernel::Copies copies { master, slave, masterIncrement, slaveIncrement,
                                                         syncRatio, gain, numCopies };
        std::uint32_t fm[SuperWaveOscillatorKernel::maxBlock];

        for (std::size_t start = 0; start < count; start += SuperWaveOscillatorKernel::maxBlock)
        {
            const std::size_t n = std::min (SuperWaveOscillatorKernel::maxBlock, count - start);
            if (withFm)
                SuperWaveOscillatorKernel::modulationOffsets (fmFactor, fmInput + start, fm, n);
            SuperWaveOscillatorKernel::render (copies, table->getSamples(), withFm ? fm : nullptr, output + start, n);
        }
    }

    /** Call by call while the mix glides (it moves once per call), then the rest in one call. */
    void renderSteps (const float* fmInput, float* output, std::size_t count, std::size_t stepLength) override
    {
        const auto from = [fmInput] (std::size_t done) { return fmInput != nullptr ? fmInput + done : nullptr; };
        std::size_t done = 0;
        for (; done < count && mix.moving && ! needsGainRefresh; done += stepLength)
            processChannel (from (done), output + done, std::min (stepLength, count - done));
        if (done < count)
            processChannel (from (done), output + done, count - done);
    }

    /** Stores the shared wavetable set to play (not owned). */
    virtual void setWaveTableSet (const WaveTableSet* set)
    {
        waveTableSet = set;
        needsRecompute = true;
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
            syncRatio[k] = (double) slaveIncrement[k] / (double) masterIncrement[k];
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

    const WaveTableSet* waveTableSet = nullptr;
    const WaveTable* table = nullptr;
    bool needsRecompute = true, needsGainRefresh = true;
    RampValue mix;
    std::uint32_t master[numCopies], slave[numCopies];
    std::int32_t masterIncrement[numCopies], slaveIncrement[numCopies];
    double syncRatio[numCopies];
    float gain[numCopies];
};

} // namespace Morvex
