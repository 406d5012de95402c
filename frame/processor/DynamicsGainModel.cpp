/*
 * Turns settings in dB and ms into ramp targets, envelope coefficients and look-ahead lengths, and
 * keeps two gain curves built from them. setParameters() sets the targets and rebuilds the static
 * curve at once, while updateLiveCurve() moves the live curve towards it one ramp step per call.
 * prepare() gives the ramps and delay lines their lengths, so it has to run again after the sample
 * rate changes.
 */
#include "DynamicsGainModel.h"

#include <algorithm>
#include <cmath>

namespace brackvane::plugins
{

DynamicsGainModel::DynamicsGainModel (float k, double rampTime)
    : timeConstant (k), rampSeconds (rampTime), ramping (rampTime > 0.0),
      ramps { &enabled, &firstExtraGain, &makeUpGain, &threshold, &ratio, &knee, &secondExtraGain }
{
    ratio.current = ratio.target = 1.0f;
    threshold.current = threshold.target = 1.0f;
    firstExtraGain.current = firstExtraGain.target = 1.0f;
    makeUpGain.current = makeUpGain.target = 1.0f;
    secondExtraGain.current = secondExtraGain.target = 1.0f;
}

void DynamicsGainModel::updateEnvelopeConstants() noexcept
{
    // With the default k of -1, 10 ms at 44100 Hz is 441 samples and gives exp (-1 / 441), about
    // 0.9977. 0 ms gives 0 and avoids the division.
    auto coefficient = [this] (float ms) {
        return ms == 0.0f ? 0.0f : std::exp (timeConstant / (float) (sampleRate * ms * 0.001));
    };

    attackCoefficient = coefficient (attackMs);
    releaseCoefficient = coefficient (releaseMs);
    envelope = 0.0f;
    holdSamples = (int) (holdMs * 0.001 * sampleRate);
}

void DynamicsGainModel::prepare()
{
    envelopeSampleRate = smoothingSampleRate = sampleRate;
    smoothed = 0.0f;
    smoothingCoefficient = (float) (1.0 - std::exp (-628.31854 / sampleRate));

    updateEnvelopeConstants();

    // The ramps jump to their targets here, so the live curve built below starts settled. 0.02 s
    // at 44100 Hz makes later ramps 882 steps long.
    for (auto* ramp : ramps)
        ramp->reset ((int) std::floor (sampleRate * rampSeconds));

    for (auto& buffer : lookAhead)
        buffer.setMaximumLength ((int) sampleRate);

    updateLiveCurve();
    updateStaticCurve();
}

void DynamicsGainModel::setParameters (const DynamicsParameters& p)
{
    // Equal settings still go through while a wanted look-ahead has no delay, as happens when they
    // first arrived before prepare() gave the buffers any capacity.
    if (p == stored && (p.lookAhead == 0.0f || (lookAhead[0].delayLength > 0.0f && lookAhead[1].delayLength > 0.0f)))
        return;

    ramping = rampSeconds > 0.0;

    enabled.setTarget (p.enabled ? 1.0f : 0.0f);
    threshold.setTarget (dynamicsDbToGain (p.threshold));
    firstExtraGain.setTarget (dynamicsDbToGain (p.firstExtraGain));
    makeUpGain.setTarget (dynamicsDbToGain (p.makeUpGain));
    ratio.setTarget (p.ratio);
    knee.setTarget (p.knee);
    secondExtraGain.setTarget (dynamicsDbToGain (p.secondExtraGain));

    attackMs = p.attack;
    holdMs = p.hold;
    releaseMs = p.release;
    updateEnvelopeConstants();

    flagMode = p.thirdFlag ? 0 : 2;

    const auto length = (float) std::max (0.0, p.lookAhead * 0.001 * sampleRate);

    for (int i = 0; i < 2; ++i)
    {
        auto& buffer = lookAhead[i];
        previousDelayLength[i] = buffer.delayLength;

        if (buffer.delayLength > length)
            buffer.writePosition = 0;

        buffer.delayLength = std::min (length, (float) buffer.capacity);
    }

    // The hard flag has no ramp, so it takes effect at once; it must be stored first because
    // updateLiveCurve() reads it from there.
    if (p.hard != stored.hard)
    {
        stored.hard = p.hard;
        updateLiveCurve();
    }

    stored = p;
    updateStaticCurve();

    // Needs the slope of the static curve rebuilt just above: a threshold of -20 dB (0.1) with
    // slope -0.75 scales the make-up gain by 1 + 0.75 * 0.9 = 1.675.
    if (stored.autoMakeUp)
        makeUpGain.setTarget (makeUpGain.target * (1.0f - staticCurve.slope * (1.0f - dynamicsDbToGain (stored.threshold))));
}

void DynamicsGainModel::updateStaticCurve() noexcept
{
    staticCurve = DynamicsCurve::make (knee.target, threshold.target, ratio.target, mode, stored.hard);
}

void DynamicsGainModel::updateLiveCurve() noexcept
{
    const auto k = knee.next();
    const auto t = threshold.next();
    const auto r = ratio.next();

    // The ramps have already advanced, so returning here skips the logs and powers without
    // stalling a ramp.
    if (k == liveInputs.knee && t == liveInputs.threshold && r == liveInputs.ratio && mode == liveInputs.mode
        && stored.hard == liveInputs.hard)
        return;

    liveInputs = { k, t, r, mode, stored.hard };
    liveCurve = DynamicsCurve::make (k, t, r, mode, stored.hard);
}

float DynamicsGainModel::getCurveLevel (float n) const noexcept
{
    auto x = std::max (0.0f, std::pow (1000.0f, n) * 0.001f);
    auto g = staticCurve.gain (x, mode);
    const auto y = x * g;

    if (y <= 0.0f)
        return -2.0f;
    if (y > 1.0f)
        return 2.0f;

    // Infinity times zero is NaN and passes both tests above, so non-finite factors become 2
    // before the logarithm.
    if (! std::isfinite (g))
        g = 2.0f;
    if (! std::isfinite (x))
        x = 2.0f;

    return std::log (x * 1000.0f * g) / std::log (1000.0f);
}

} // namespace brackvane::plugins
