#pragma once

#include "engine/OscillatorBase.h"
#include "engine/dsp/PhaseMath.h"
#include "engine/dsp/WaveTableSet.h"

namespace Morvex
{

/** Band-limited wavetable oscillator with hard sync and linear frequency modulation.

    A master and a slave phase (31-bit) run at the pitch and at the pitch plus the sync offset;
    each master wrap restarts the slave in proportion, and the slave reads the table chosen for
    its pitch. Frequencies are limited to a quarter of the sample rate. The pitch arrives as a
    note number in parameter 0; note-on only resets phases. Processing allocates nothing.

    Parameters: 0 pitch, 1 FM depth, 2 start phase (0..1, 0 keeps the running phase),
    4 / 6 master / slave normalised increment (written by the recompute), 5 sync offset in
    semitones (normalised x 60), 8 tune (2 x reference Hz, 880).
*/
class WaveOscillator : public OscillatorBase
{
public:
    WaveOscillator();

    void setMasterTune (float referencePitch) override { setParameter (8, 2.0f * referencePitch); }
    float toValue (int index, float normalised) const override;
    void setParameter (int index, float value) override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void processChannel (const float* fmInput, float* output, std::size_t count) override;
    /** One call: a call keeps nothing but its phases. */
    void renderSteps (const float* fmInput, float* output, std::size_t count, std::size_t) override
    {
        processChannel (fmInput, output, count);
    }

    /** Master phase from 0..1 of a cycle (x 2147483647). */
    void setPhase (float normalisedPhase) override;
    /** Master phase x 2^-30: 0 to just under 2. */
    float getPhase() const override;

    /** A 31-bit phase from a double (truncation, low 31 bits). */
    static std::uint32_t toPhase (double x) noexcept { return PhaseMath::toPhase (x); }

    /** Table index and fraction (8 bits, in 1/256) of x half cycles. */
    void toTablePosition (double x, std::uint32_t& index, float& fraction) const noexcept;

    /** Linear interpolation of `samples` (sample 0 of the selected table) at a 31-bit phase. */
    float readTable (const float* samples, std::uint32_t phase) const noexcept
    {
        const std::uint32_t index = phase >> indexShift;
        const float fraction = (float) ((phase >> fractionShift) & 0xFFu) * (1.0f / 256.0f);
        return (1.0f - fraction) * samples[index] + fraction * samples[index + 1];
    }

    /** The shared wavetable set to play (not owned). Nothing sounds until one is set. */
    virtual void setWaveTableSet (const WaveTableSet* set);

protected:
    void updateFrequencies() noexcept;

    /** The common loop of the wave and pulse oscillators; `width` is the offset of the second,
        subtracted table reading (pulse only). */
    template <bool pulse>
    void render (const float* fmInput, float* output, std::size_t count, std::uint32_t width) noexcept;

    const WaveTableSet* waveTableSet = nullptr;
    const WaveTable* table = nullptr;
    std::uint32_t indexShift = WaveTable::indexShift - 1;
    std::uint32_t fractionShift = WaveTable::fractionShift - 1;
    bool needsRecompute = true;
    std::uint32_t masterPhase = 0, masterIncrement = 0, slavePhase = 0, slaveIncrement = 0;
};

} // namespace Morvex
