#pragma once

#include "engine/dsp/ReverbBase.h"

namespace Morvex
{

/** The nonlinear reverb: no feedback loop. The filtered, pre-delayed mono sum runs once through a
    chain of twelve allpasses, the output of every allpass is tapped, and the slope shapes the tap
    weights along the chain, so the reverberation stops after a fixed time and its envelope falls
    (slope below 0.5), stays flat (0.5) or builds up (above 0.5). The chain is specified at
    44100 Hz and scaled by s = (3 size + 0.125) rate / 44100 (about 0.45 s at size 1).

    Parameters (real values): 0 wet amount, 1 pre-delay in s, 2 size, 3 slope, 4 diffusion (kept,
    no effect on the sound), 5 density, 6..9 cutoffs of the input's high cut, low cut, high damp
    and low damp filters (the base's pairs 0 and 1 in series; pairs 2 and 3 are not used),
    10 wet pan, 11..14 derived. Every tap also feeds half its value to the other channel.
*/
class NonlinearReverb : public ReverbBase
{
public:
    NonlinearReverb();
    ~NonlinearReverb() override;

    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    /** Non-finite x gives 0; 1 clamps to 0..60000, the others (3 included) to 0..1. */
    float toValue (int index, float normalised) const override;

    void setParameter (int index, float value) override;

    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

    virtual void updatePreDelay();
    virtual void updateShape();
    virtual void updateSize();

    static constexpr int numLines = 12;

    const ReverbDelay& getLine (int index) const noexcept { return lines[index]; }
    const ReverbDelay& getTap (int index) const noexcept { return taps[index]; }

    /** The process-wide site that counts blocks with a non-finite last left sample. */
    static NanReporter& nanReport();

private:
    NetworkShape networkShape() const noexcept override;
    void attachNetwork() noexcept override;

    ReverbDelay preDelay;
    ReverbDelay lines[numLines];
    ReverbDelay taps[numLines];
};

} // namespace Morvex
