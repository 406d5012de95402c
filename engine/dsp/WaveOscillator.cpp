#include "engine/dsp/WaveOscillator.h"

#include "engine/dsp/DspRandom.h"
#include "engine/dsp/DspMath.h"

#include <algorithm>

namespace Morvex
{

namespace
{
constexpr double twoPow30 = 1073741824.0;
}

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
    masterIncrement = toPhase ((double) parameters[4] * twoPow30);
    slaveIncrement = toPhase ((double) parameters[6] * twoPow30);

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
    updateFrequencies();
    if (parameters[2] > 0.0f)
        setPhase (parameters[2]);
    slavePhase = toPhase ((double) slaveIncrement * (double) masterPhase / (double) masterIncrement);
}

void WaveOscillator::setPhase (float normalisedPhase)
{
    masterPhase = toPhase ((double) normalisedPhase * 2147483647.0);
}

float WaveOscillator::getPhase() const
{
    return (float) masterPhase * (1.0f / 1073741824.0f);
}

void WaveOscillator::toTablePosition (double x, std::uint32_t& index, float& fraction) const noexcept
{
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
    const double syncRatio = (double) slaveIncrement / (double) masterIncrement;
    std::uint32_t master = masterPhase, slave = slavePhase;
    const std::uint32_t masterStep = masterIncrement, slaveStep = slaveIncrement;

    for (std::size_t i = 0; i < count; ++i)
    {
        float y = readTable (samples, slave);
        if constexpr (pulse)
            y -= readTable (samples, (slave + width) & PhaseMath::phaseMask);
        output[i] = y;

        const std::uint32_t newMaster = (master + masterStep) & PhaseMath::phaseMask;
        if (newMaster >= master)
            slave = (slave + slaveStep) & PhaseMath::phaseMask;
        else // the master wrapped: restart the slave in proportion (hard sync)
            slave = toPhase (syncRatio * (double) newMaster);

        if (fmFactor > 0.0)
        {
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

template void WaveOscillator::render<true> (const float*, float*, std::size_t, std::uint32_t) noexcept;

} // namespace Morvex
