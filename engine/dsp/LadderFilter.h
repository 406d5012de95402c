#pragma once

#include "engine/AudioObject.h"
#include "engine/RampValue.h"
#include "engine/dsp/FilterValue.h"
#include "engine/dsp/LadderStage.h"

/** Four-stage ladder low-pass with a selectable output stage (mode 0..3: 6, 12, 18 or 24 dB per
    octave; others 6 dB), resonance feedback with a Pade-approximated gain correction, a soft
    clipper in the last stage and optional cutoff modulation by the signal (FM).

    Cutoff changes follow an adaptive one-pole smoother (large jumps at once), resonance a linear
    ramp of 100 / sample rate per block. The coefficients take a polynomial sine: once per block,
    or per sample with FM.

    Parameters: 0 cutoff as a fraction of the sample rate (0..0.5; 0.5), 1 resonance,
    2 input level (0..1; 1), 3 FM amount, 4 mode.
*/
class LadderFilter : public Morvex::AudioObject
{
public:
    LadderFilter();

    void reset() override;
    bool respondsToNotes() const override { return true; }
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;
    void setParameter (int index, float value) override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void processChannel (const float* input, float* output, std::size_t count) override;

    /** Sets the smoother and ramp targets (and jumps to them after a reset). */
    virtual void updateCoefficients();

    /** Starts a block without FM for a sample loop (this filter's or a lanes kernel's):
        coefficients when stale, one smoothing step. Pair it with endBlock. */
    Morvex::LadderBlock<float> beginBlock();

    /** Ends the block begun by beginBlock: keeps the loop's state; a non-finite one resets. */
    void endBlock (const Morvex::LadderBlock<float>& block) noexcept;

    /** The stage whose output the mode takes (0..3). */
    int getStage() const noexcept { return mode >= 1 && mode <= 3 ? (int) mode : 0; }

    /** Whether the cutoff follows the input signal (FM); such a block has no LadderBlock form. */
    bool followsSignal() const noexcept { return modulationDepth > 0.0f; }

private:
    template <int stage>
    void runWithFm (const float* input, float* output, std::size_t count, float h, float q) noexcept;
    void guardState() noexcept;

    std::uint64_t mode = 0;
    Morvex::FilterValue cutoff;
    Morvex::RampValue resonance;
    static constexpr float inputFeedback = 0.125f;
    float modulationDepth = 0.0f;
    float resonanceGain = 0.0f;
    float xp = 0.0f, y1 = 0.0f, y2 = 0.0f, y3 = 0.0f, y4 = 0.0f;
    bool stale = true, snap = true;
};
