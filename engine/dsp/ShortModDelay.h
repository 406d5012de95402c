#pragma once

#include "engine/AudioObject.h"
#include "engine/dsp/FilterValue.h"
#include "engine/NanReporter.h"
#include "engine/dsp/StereoDelayLines.h"
#include "engine/dsp/OnePole.h"

#include <cstdint>

namespace Morvex
{

/** A stereo feedback delay with one 65536-sample line per channel.

    A shared delay time is shifted towards one channel by the spread, an LFO sweeps both read
    positions, reads use allpass interpolation, one-pole high- and low-pass pairs filter the input
    ("Low Cut", "High Cut") and the feedback ("Low Damp", "High Damp"), and the wet signal can be
    panned. Both channels repeat at the longer of the two delays.

    Parameters: 0 wet level, 1 delay time in seconds, 2 feedback -1..1, 3 spread (0.5 = both
    channels at the full time), 4 LFO phase step per sample, 5 LFO depth, 6 unused, 7..10 the
    cutoffs (fractions of the sample rate) of the input high-pass, input low-pass, feedback
    high-pass and feedback low-pass pairs, 11 wet pan (0 = left).

    Delay times are bounded to what the line holds (65528 samples, 1.36 s at 48 kHz). Time,
    spread and depth glide with a 0.227 s time constant, the wet gains with a 100 Hz smoother;
    the first block after construction, prepare or reset starts at the targets. Allocates its
    lines at construction only.
*/
class ShortModDelay : public AudioObject
{
public:
    ShortModDelay();
    ~ShortModDelay() override;

    /** Clears both lines, the interpolators and the filters. */
    void reset() override;

    /** Prepares the filters and smoothers for the new rate, then resets. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    /** 1: x clamped to 0..60000 s, 2: the feedback curve, 5: 0.05 c^3, others c; c is x clamped
        to 0..1 and a non-finite x counts as 0. */
    float toValue (int index, float normalised) const override;

    void setParameter (int index, float value) override;

    /** Recomputes the delay and depth targets from time, spread, speed and depth. */
    virtual void updateTimes();

    /** Two channels: inputs[0..1] into outputs[0..1]; in and out may be the same blocks. An
        empty block does nothing at all. */
    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

    /** The process-wide site that counts blocks with a non-finite first left sample. */
    static NanReporter& nanReport();

    /** The longest delay the lines hold, in samples. */
    static constexpr float maxDelaySamples = 65528.0f;

private:
    void updateWetTargets();

    StereoDelayLines lines;

    // One filter per channel in each pair: [0] left, [1] right.
    OnePole inputHighPass[2], inputLowPass[2], feedbackHighPass[2], feedbackLowPass[2];

    float leftTarget = 0.1f, rightTarget = 0.1f, leftDelay = 0.1f, rightDelay = 0.1f;
    float depthTarget = 0.0f, depth = 0.0f;
    float smoothing = 0.0001f;
    float phase = 0.0f, speed = 0.001f;

    float readStateL = 0.0f, readStateR = 0.0f, crossStateL = 0.0f, crossStateR = 0.0f;
    FilterValue wetL, wetR;

    bool needsUpdate = true;
    bool firstBlock = true;
};

} // namespace Morvex
