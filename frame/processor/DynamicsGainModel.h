#pragma once

#include "DynamicsCurve.h"
#include "DynamicsParameters.h"
#include "GainRamp.h"
#include "LookAheadBuffer.h"

namespace brackvane::plugins
{

/** A compressor / expander gain stage: ramped parameter values, envelope constants, two
    look-ahead buffers and the soft-knee curve, once from the targets (static, for drawing) and
    once from the ramped values (live, for processing).

    Set the sample rate, then prepare(); setParameters() and the curve updates never allocate.
    The owner sets `mode` directly (0 compressor, 1 expander) and then updates both curves. */
class DynamicsGainModel
{
public:
    /** k: the numerator of the envelope time constants; rampSeconds: how long parameter changes
        take to reach their target (0 jumps). */
    explicit DynamicsGainModel (float k = -1.0f, double rampSeconds = 0.02);

    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }
    void prepare();
    void setParameters (const DynamicsParameters& p);

    void updateStaticCurve() noexcept;
    /** Advances the knee, threshold and ratio ramps one step and rebuilds the live curve. */
    void updateLiveCurve() noexcept;

    /** The static curve on a 60 dB scale: 0 is -60 dB, 1 is 0 dB, in and out; -2 for silence
        and 2 above 0 dB. */
    float getCurveLevel (float normalisedInput) const noexcept;

    /** The live curve's gain at a linear level. */
    float getLiveGain (float x) const noexcept { return liveCurve.gain (x, mode); }

    int mode = 0;

    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f, envelope = 0.0f;
    float attackMs = 0.0f, holdMs = 0.0f, releaseMs = 0.0f;
    double envelopeSampleRate = 0.0;
    float timeConstant;
    int holdSamples = 0;

    int flagMode = 2;
    float smoothed = 0.0f, smoothingCoefficient = 0.0f;
    double smoothingSampleRate = 0.0;

    DynamicsParameters stored;
    double rampSeconds;
    bool ramping;

    GainRamp enabled, firstExtraGain, makeUpGain, threshold, ratio, knee, secondExtraGain;

    DynamicsCurve liveCurve, staticCurve;

    double sampleRate = 44100.0;
    LookAheadBuffer lookAhead[2];
    float previousDelayLength[2] = { 0.0f, 0.0f };

private:
    void updateEnvelopeConstants() noexcept;

    // What the live curve was last built from: a settled ramp rebuilds nothing.
    struct CurveInputs { float knee, threshold, ratio; int mode; bool hard; };
    CurveInputs liveInputs { -1.0f, -1.0f, -1.0f, -1, false };
    GainRamp* ramps[7];
};

} // namespace brackvane::plugins
