#pragma once

#include "engine/dsp/ReverbBase.h"

namespace Morvex
{

/** The natural large-hall reverb. The two input channels stay apart: each has its own pre-delay
    and enters the network at its own point (left at L0, right at L7). The network is one closed
    loop of fourteen allpasses, six of them nested inside longer ones, specified at 34125 Hz and
    scaled by s = (1.8 size + 0.2) rate / 34125 (not clamped). The loop gain makes the level fall
    by 60 dB in the decay time. Eleven taps, five left and six right, pass the low-cut and high-cut
    pairs and are mixed with the dry input by the smoothed, pannable wet amount.

    Parameters as the plate's, except: 4 diffusion scales the eight outer allpasses (through the
    derived 12..14 = 0.5 diffusion + 0.5), 5 density scales the six nested ones, and there are
    fifteen. Above about 249 kHz at size 1 the loop no longer fits the buffer and overlaps itself.
*/
class GriesingerLargeHall : public ReverbBase
{
public:
    GriesingerLargeHall();
    ~GriesingerLargeHall() override;

    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    /** Non-finite x gives 0; 1 clamps to 0..60000, 3 to 0.001..60000, the others to 0..1. */
    float toValue (int index, float normalised) const override;

    void setParameter (int index, float value) override;

    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

    virtual void updatePreDelay();
    virtual void updateDecay();
    virtual void updateSize();
    virtual void updateOutputTaps();

    static constexpr int numLines = 15, numTaps = 11;

    const ReverbDelay& getLine (int index) const noexcept { return lines[index]; }
    const ReverbDelay& getTap (int index) const noexcept { return taps[index]; }
    const ReverbModulator& getModulator (int index) const noexcept { return modulators[index]; }
    float getLoopLength() const noexcept { return loopLength; }

    /** The process-wide site that counts blocks with a non-finite first left sample. */
    static NanReporter& nanReport();

private:
    NetworkShape networkShape() const noexcept override;
    void attachNetwork() noexcept override;

    ReverbDelay preDelays[2];
    ReverbDelay lines[numLines];
    ReverbDelay taps[numTaps];
    ReverbModulator modulators[2];
    float loopLength = 0.0f;
    float loopGain = 1.0f;
};

} // namespace Morvex
