/*
 * Sweeps two chains of allpass sections with a triangle LFO and mixes them with the dry input. For
 * each sample, run glides pitch and depth, derives one coefficient set per channel, then passes
 * the input plus the previous chain output through the sections. process picks the run instance
 * for the stored stage value and handles non-finite results after the block. LFO phase, glides and
 * feedback memories carry over between blocks; prepare must set the converters and the smoothing
 * again whenever the rate changes.
 */
#include "engine/dsp/Phaser.h"

#include "engine/dsp/EffectMath.h"
#include "engine/dsp/PitchLaw.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace Morvex
{

Phaser::AllpassCoefficients::AllpassCoefficients()
{
    // Scale 128 with no offset turns pitch 0..1 into notes 0..128, so 0.5 is note 64. The rate
    // below holds until the phaser prepares the converter at its own.
    pitchToFrequency.setParameter (1, 128.0f);
    pitchToFrequency.setParameter (2, 0.0f);
    pitchToFrequency.prepare (44100.0f, 1);
}

float Phaser::AllpassCoefficients::update (float sweepPitch, float q)
{
    // The clamp matters because depth can push the swept pitch outside 0..1, and the square root
    // below relies on d staying in range.
    const float d = EffectMath::finiteClamp (pitchToFrequency.toValue (0, sweepPitch), 0.0f, 1.0f);
    const float k = (2.0f - d) * q * d;

    // The bilinear map of the section's denominator onto s^2 + 2Rs + 1; 4 - d^2 - 2k >= 1 for
    // d and q in 0..1.
    const float scale = 1.0f / std::sqrt (4.0f - d * d - 2.0f * k);
    g = d * scale;
    const float r = (2.0f - d) * q * scale;
    feedback = 2.0f * r + g;
    normaliser = 1.0f / (1.0f + 2.0f * r * g + g * g);
    bandGain = 4.0f * r;
    return k - 1.0f;
}

float Phaser::AllpassState::process (float x, const AllpassCoefficients& k) noexcept
{
    // Solves the section's feedback loop for the current sample: high depends on band and low
    // outputs that themselves depend on high, and the normaliser divides that dependence out.
    const float high = (x - k.feedback * band - low) * k.normaliser;
    const float v1 = k.g * high;
    const float bandOut = v1 + band;
    // Trapezoidal integration adds the increment twice, once for this sample's output and once for
    // the stored state.
    band = flushTiny (v1 + bandOut);
    const float v2 = k.g * bandOut;
    low = flushTiny (v2 + low + v2);
    return bandOut * k.bandGain - x; // the negated allpass, x - 4 R band-pass
}

namespace
{
NanReporter nanReportSite ("Phaser"); // built as the module loads, never on the audio path
} // namespace

NanReporter& Phaser::nanReport()
{
    return nanReportSite;
}

Phaser::Phaser()
{
    setNumParameters (9);
    numInputs = numChannels = 2;
    parameters[4] = 0.5f;

    setParameter (1, toValue (1, 0.0f));
    setParameter (0, toValue (0, 0.0f));
    setParameter (2, toValue (2, 0.001f));
    setParameter (3, toValue (3, 0.1f));

    coefficientsL.pitchToFrequency.prepare (sampleRate, 1);
    coefficientsR.pitchToFrequency.prepare (sampleRate, 1);
    reset();
    // 4.41 / 44100 is 0.0001 per sample; scaling by the sample period keeps the glide time the
    // same at other rates.
    smoothing = 4.41f * samplePeriod;
}

Phaser::~Phaser() = default;

void Phaser::reset()
{
    for (int i = 0; i < maxSections; ++i)
    {
        stateL[i].clear();
        stateR[i].clear();
    }
    previousL = previousR = 0.0f;
}

float Phaser::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    // The base goes first, as the converters and the smoothing below use the new rate.
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    coefficientsL.pitchToFrequency.prepare (sampleRate, 1);
    coefficientsR.pitchToFrequency.prepare (sampleRate, 1);
    reset();
    smoothing = 4.41f * samplePeriod;
    return duration;
}

float Phaser::toValue (int index, float x) const
{
    const float c = EffectMath::unitControl (x);
    switch (index)
    {
        // Truncation in setParameter makes six equal steps of this: x = 0.5 gives 3, hence 8
        // sections, and x from 5/6 up gives 5, hence 12.
        case 1: return std::min (6.0f * c, 5.0f);
        case 5: return 0.1f + 0.9f * c;
        case 6: return EffectMath::feedbackControl (x);
        case 7: return 2.0f * c;
        default: return c;
    }
}

void Phaser::setParameter (int index, float value)
{
    parameters[(std::size_t) index] = value;
    if (index == 0)
    {
        parameters[8] = 1.0f - value;
    }
    else if (index == 1)
    {
        // The old chain's last pair is cleared too, so sections that join later start silent.
        for (int i = 2 * stages; i < maxSections; ++i)
        {
            stateL[i].clear();
            stateR[i].clear();
        }
        // Assigned after the loop, which needs the old count. Going from 1 to 3 clears sections 2
        // to 11, while 0 and 1 keep sounding.
        stages = (int) EffectMath::finiteClamp (value, 0.0f, 5.0f);
    }
}

template <int sections>
void Phaser::run (const float* const* inputs, float* const* outputs, std::size_t count)
{
    // Stored values are used within the ranges toValue gives.
    const float wet = EffectMath::unitControl (parameters[0]);
    const float dry = EffectMath::unitControl (parameters[8]);
    const float speed = EffectMath::finiteClamp (parameters[2], 0.0f, 1.0f);
    const float depthTarget = EffectMath::finiteClamp (parameters[3], 0.0f, 1.0f);
    const float pitchTarget = EffectMath::finiteClamp (parameters[4], 0.0f, 1.0f);
    const float q = EffectMath::finiteClamp (parameters[5], 0.1f, 1.0f);
    const float feedback = EffectMath::finiteClamp (parameters[6], -1.0f, 1.0f);
    const float spread = EffectMath::finiteClamp (parameters[7], 0.0f, 2.0f);
    const float o = smoothing;

    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];

    float p = pitch, d = depth, phi = phase, lastL = previousL, lastR = previousR;

    for (std::size_t i = 0; i < count; ++i)
    {
        p += (pitchTarget - p) * o;
        d += (depthTarget - d) * o;

        const float triL = 2.0f * std::abs (phi) - 1.0f;
        float phiR = phi + spread;
        // One subtraction is enough: the phase is below 1 and the spread at most 2, so the sum
        // stays below 3. With spread 1, phase 0 gives triL = -1 and triR = 1.
        if (phiR >= 1.0f)
            phiR -= 2.0f;
        const float triR = 2.0f * std::abs (phiR) - 1.0f;

        phi += speed;
        if (phi >= 1.0f)
            phi -= 2.0f;

        // The coefficients are set before the sections run, and every section of a channel uses
        // the same set for this sample.
        coefficientsL.update (triL * d + p, q);
        coefficientsR.update (triR * d + p, q);

        const float xL = inL[i];
        const float xR = inR[i];
        float yL = xL + feedback * lastL;
        float yR = xR + feedback * lastR;
        for (int s = 0; s < sections; ++s)
        {
            yL = stateL[s].process (yL, coefficientsL);
            yR = stateR[s].process (yR, coefficientsR);
        }
        // The chain's gain grows when audio-rate sweeps move its coefficients, so the feedback
        // is bounded to keep the loop from growing without limit.
        lastL = std::clamp (yL, -maxFeedbackSource, maxFeedbackSource);
        lastR = std::clamp (yR, -maxFeedbackSource, maxFeedbackSource);

        // The mix takes the chain output before limiting; only the fed-back copy is bounded.
        outL[i] = dry * xL + wet * yL;
        outR[i] = dry * xR + wet * yR;
    }

    pitch = p;
    depth = d;
    phase = phi;
    previousL = lastL;
    previousR = lastR;
}

void Phaser::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    const juce::ScopedNoDenormals noDenormals; // denormal inputs cost nothing
    // Also protects the count - 1 index below.
    if (count == 0)
        return;

    switch (stages)
    {
        case 0: run<2> (inputs, outputs, count); break;
        case 1: run<4> (inputs, outputs, count); break;
        case 2: run<6> (inputs, outputs, count); break;
        case 3: run<8> (inputs, outputs, count); break;
        case 4: run<10> (inputs, outputs, count); break;
        default: run<12> (inputs, outputs, count); break;
    }

    // Counted before the restart, which silences the block and would hide the value.
    if (! std::isfinite (outputs[0][count - 1]))
        nanReport().reportNan();

    EffectMath::restartIfNonFinite (*this, outputs, count);
}

} // namespace Morvex
