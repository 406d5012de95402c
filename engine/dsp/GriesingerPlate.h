#pragma once

#include "engine/dsp/ReverbBase.h"

namespace Morvex
{

/** The plate reverb: the two inputs summed to mono, pre-delayed, diffused by four allpasses and
    circulated in a tank of four allpasses and four delays forming one closed loop. Fourteen taps,
    seven per channel, read the tank; each channel's tap sum passes the low-cut and high-cut pairs
    and is mixed with the dry input by the smoothed, pannable wet amount.

    The network is specified at 29761 Hz and scaled by s = clamp (2 size rate / 29761, 0.25, 2.8).
    The loop gain g follows the decay time: the tank multiplies its signal by g once after each
    half, so the level falls by 60 dB in the decay time.

    Parameters (real values): 0 wet amount, 1 pre-delay in s, 2 size, 3 decay time in s,
    4 diffusion (tank allpasses), 5 density (input allpasses), 6 slope (early 0 .. late 1 taps),
    7..10 cutoffs (fractions of the rate) of the high-cut, low-cut, high-damp and low-damp pairs,
    11 wet pan (0 left .. 1 right), 12..15 derived. A value equal to the stored one changes nothing.
    Size and pre-delay changes take effect at the next block: a new size clears the network, a new
    pre-delay the scratch channels.
*/
class GriesingerPlate : public ReverbBase
{
public:
    GriesingerPlate();
    ~GriesingerPlate() override;

    /** Sets the modulator rates and smoothers for the new rate; the next block lays out again. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    /** Non-finite x gives 0; 1 clamps to 0..60000, 3 to 0.001..60000, the others to 0..1. */
    float toValue (int index, float normalised) const override;

    void setParameter (int index, float value) override;

    /** Two channels: inputs[0..1] into outputs[0..1]; in and out may be the same blocks. */
    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

    virtual void updatePreDelay();
    virtual void updateDecay();
    virtual void updateSize();
    virtual void updateOutputTaps();

    static constexpr int numLines = 9, numTaps = 14;

    const ReverbDelay& getLine (int index) const noexcept { return lines[index]; }
    const ReverbDelay& getTap (int index) const noexcept { return taps[index]; }
    const ReverbModulator& getModulator (int index) const noexcept { return modulators[index]; }

    /** The tank's length in samples, as laid out by the last size update. */
    float getLoopLength() const noexcept { return loopLength; }

    /** The process-wide site that counts blocks with a non-finite first left sample. */
    static NanReporter& nanReport();

private:
    NetworkShape networkShape() const noexcept override;
    void attachNetwork() noexcept override;

    ReverbDelay preDelay;
    ReverbDelay lines[numLines];
    ReverbDelay taps[numTaps];
    ReverbModulator modulators[2];
    float loopLength = 0.0f;
    float loopGain = 1.0f;
};

} // namespace Morvex
