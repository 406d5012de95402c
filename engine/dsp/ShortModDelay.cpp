/*
 * Runs a stereo delay sample by sample: filtered input goes into two circular lines, swept reads
 * come out of them, and filtered feedback is added at the write position. Time, spread and LFO
 * changes only store a value and raise a flag; the next non-empty block turns them into targets,
 * towards which the running delays and depth glide. Preparing ends in a reset, so the block after
 * it jumps to the targets, while the LFO phase carries on from where it was.
 */
#include "engine/dsp/ShortModDelay.h"

#include "engine/dsp/AllpassDelayRead.h"
#include "engine/dsp/EffectMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace Morvex
{

namespace
{

// The mode is set here alone; later cutoff changes touch only parameter 0, so each pair keeps its
// high-pass or low-pass role.
void setUpFilter (OnePole& filter, float mode, float cutoff)
{
    filter.setParameter (1, mode);
    filter.setParameter (0, cutoff);
}

constexpr float lowPassMode = 0.0f, highPassMode = 1.0f;

} // namespace

namespace
{
NanReporter nanReportSite ("Delay"); // built as the module loads, never on the audio path
} // namespace

NanReporter& ShortModDelay::nanReport()
{
    return nanReportSite;
}

ShortModDelay::ShortModDelay()
{
    setNumParameters (12);
    numInputs = numChannels = 2;

    for (int c = 0; c < 2; ++c)
    {
        setUpFilter (inputHighPass[c], highPassMode, 0.0f);
        setUpFilter (inputLowPass[c], lowPassMode, 1.0f); // the filter limits it to half the rate
        setUpFilter (feedbackHighPass[c], highPassMode, 0.0f);
        setUpFilter (feedbackLowPass[c], lowPassMode, 1.0f);
    }

    setParameter (0, toValue (0, 0.0f));
    setParameter (11, toValue (11, 0.5f));
    setParameter (4, toValue (4, 0.001f));
    setParameter (5, toValue (5, 0.1f));

    prepare (44100.0f, blockSize);
}

ShortModDelay::~ShortModDelay() = default;

void ShortModDelay::reset()
{
    lines.clear();
    readStateL = readStateR = crossStateL = crossStateR = 0.0f;
    for (int c = 0; c < 2; ++c)
    {
        inputHighPass[c].reset();
        inputLowPass[c].reset();
        feedbackHighPass[c].reset();
        feedbackLowPass[c].reset();
    }
    needsUpdate = true;
    firstBlock = true;
}

float ShortModDelay::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    // Must come first: the coefficients below are derived from samplePeriod.
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    for (int c = 0; c < 2; ++c)
    {
        inputHighPass[c].prepare (newSampleRate, newBlockSize);
        inputLowPass[c].prepare (newSampleRate, newBlockSize);
        feedbackHighPass[c].prepare (newSampleRate, newBlockSize);
        feedbackLowPass[c].prepare (newSampleRate, newBlockSize);
    }
    // At 44.1 kHz this is 0.0001 per sample, so a glide covers about 63% of its distance in 10000
    // samples.
    smoothing = 4.41f * samplePeriod;
    wetL.coefficient = wetR.coefficient = 1.0f - std::exp (-628.3185f * samplePeriod);
    reset();
    return duration;
}

float ShortModDelay::toValue (int index, float x) const
{
    const float c = EffectMath::unitControl (x);
    switch (index)
    {
        case 1: return EffectMath::finiteClamp (x, 0.0f, 60000.0f);
        case 2: return EffectMath::feedbackControl (x);
        // The cube gives fine control near zero: x = 0.1 yields 0.05 * 0.001 = 0.00005.
        case 5: return 0.05f * c * c * c;
        default: return c;
    }
}

void ShortModDelay::updateWetTargets()
{
    EffectMath::setPannedWet (wetL, wetR, parameters[0], parameters[11]);
}

void ShortModDelay::setParameter (int index, float value)
{
    parameters[(std::size_t) index] = value;
    const auto both = [value] (OnePole* pair) {
        // A non-finite cutoff counts as 0, so it cannot stick in the filters.
        const float cutoff = EffectMath::finiteClamp (value, 0.0f, 1.0f);
        pair[0].setParameter (0, cutoff);
        pair[1].setParameter (0, cutoff);
    };

    // Index 2 needs no case, since process reads and bounds the stored feedback for every block.
    switch (index)
    {
        case 0: case 11: updateWetTargets(); break;
        case 1: case 3: case 4: case 5: case 6: needsUpdate = true; break;
        case 7: both (inputHighPass); break;
        case 8: both (inputLowPass); break;
        case 9: both (feedbackHighPass); break;
        case 10: both (feedbackLowPass); break;
        default: break;
    }
}

void ShortModDelay::updateTimes()
{
    // Times are bounded to the line, and stored values are used within the ranges toValue gives.
    const float time = EffectMath::finiteClamp (parameters[1] * sampleRate, 0.0f, maxDelaySamples - 3.0f);
    const float spread = EffectMath::finiteClamp (parameters[3], 0.0f, 1.0f);
    const float maxDepth = EffectMath::finiteClamp (parameters[5], 0.0f, 1.0f);

    speed = EffectMath::finiteClamp (parameters[4], 0.0f, 1.0f);
    // Dividing by the speed keeps the steepness of the sweep constant: 0.00005 at speed 0.001
    // gives 0.05 samples, and twice the speed gives half the depth. A tiny speed can make this
    // huge, so both branches below cap it at the shorter delay.
    float d = speed > 0.0f ? maxDepth / speed : maxDepth;

    float left, right;
    // The spread shortens one side only: 0.75 leaves right at the full time and left at half of
    // it, 0.25 the reverse. The targets still hold the previous values here, so comparing them
    // shows whether the longer side has changed and the cross-read interpolator must start from
    // zero. They may only be overwritten after this.
    if (spread >= 0.5f)
    {
        right = time;
        left = (2.0f - 2.0f * spread) * time;
        d = std::min (d, left);
        if (leftTarget > rightTarget)
            crossStateL = crossStateR = 0.0f;
    }
    else
    {
        left = time;
        right = 2.0f * spread * time;
        d = std::min (d, right);
        if (rightTarget > leftTarget)
            crossStateL = crossStateR = 0.0f;
    }

    depthTarget = d;
    // The 3 extra samples remain even when the depth equals the whole shorter delay, so the read
    // stays behind the slot being written. With the bound on time, the largest target is exactly
    // maxDelaySamples.
    leftTarget = left + 3.0f;
    rightTarget = right + 3.0f;
    needsUpdate = false;
}

void ShortModDelay::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    const juce::ScopedNoDenormals noDenormals; // denormal inputs cost nothing
    if (count == 0)
        return;

    if (needsUpdate)
        updateTimes();

    if (firstBlock)
    {
        leftDelay = leftTarget;
        rightDelay = rightTarget;
        depth = depthTarget;
        for (auto* smoother : { &wetL, &wetR })
            smoother->jumpToTarget();
        firstBlock = false;
    }

    const float feedback = EffectMath::finiteClamp (parameters[2], -1.0f, 1.0f);
    const float o = smoothing;
    float* const left = lines.left.get();
    float* const right = lines.right.get();
    // The 16-bit index wraps from 65535 to 0 by itself, matching the line length, so no bounds
    // check is needed.
    std::uint16_t w = lines.writePosition;
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];
    float phi = phase;

    for (std::size_t i = 0; i < count; ++i)
    {
        // Both delays and the depth share one coefficient, so the margin between delay and depth
        // also holds midway through a glide.
        leftDelay += (leftTarget - leftDelay) * o;
        rightDelay += (rightTarget - rightDelay) * o;
        depth += (depthTarget - depth) * o;

        const float gL = wetL.next();
        const float gR = wetR.next();

        // Both inputs are copied before any output is written, which lets a block be processed in
        // place.
        const float xL = inL[i];
        const float xR = inR[i];
        left[w] = inputHighPass[0].processSample (inputLowPass[0].processSample (xL));
        right[w] = inputHighPass[1].processSample (inputLowPass[1].processSample (xR));

        const float lfo = EffectMath::parabolicSine (phi);
        // The square is never negative, so the sweep only shortens the delays and cannot push a
        // read beyond the line's length.
        const float q = lfo * lfo * depth;

        const auto readL = AllpassDelayRead::at (w, leftDelay - q);
        const auto readR = AllpassDelayRead::at (w, rightDelay - q);
        const float wL = readL.read (left, readStateL);
        const float wR = readR.read (right, readStateR);

        // The longer side feeds back its own output and makes the other line repeat at its time.
        if (leftDelay >= rightDelay)
        {
            left[w] += feedbackHighPass[0].processSample (feedbackLowPass[0].processSample (wL * feedback));
            // Reads the right line at the left delay. With settled delays of 1000 left and 500
            // right and no sweep, a right impulse is heard at 500, then 1500 and 2500, in step
            // with the left repeats 1000 apart.
            const float cross = readL.read (right, crossStateR);
            right[w] += feedbackHighPass[1].processSample (feedbackLowPass[1].processSample (cross * feedback));
        }
        else
        {
            right[w] += feedbackHighPass[1].processSample (feedbackLowPass[1].processSample (wR * feedback));
            const float cross = readR.read (left, crossStateL);
            left[w] += feedbackHighPass[0].processSample (feedbackLowPass[0].processSample (cross * feedback));
        }

        outL[i] = (1.0f - gL) * xL + wL * gL;
        outR[i] = (1.0f - gR) * xR + wR * gR;

        ++w;
        // The speed is at most 1 and the phase starts below 1, so a single subtraction is enough
        // to wrap it.
        phi += speed;
        if (phi >= 1.0f)
            phi -= 1.0f;
    }

    // The locals go back to the members before the restart check below, which receives the whole
    // object.
    phase = phi;
    lines.writePosition = w;

    if (! std::isfinite (outL[0]))
        nanReport().reportNan();

    EffectMath::restartIfNonFinite (*this, outputs, count);
}

} // namespace Morvex
