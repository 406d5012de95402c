/*
 * Scales audio by a target gain that is approached in a ramp, with the running gain values kept in
 * the parameters array. setParameter stores a new target and raises recompute, noteOn raises jump,
 * and beginBlock acts on both flags when the next block starts. The one- and two-channel paths
 * then spend rampRemaining across blocks and finish at the constant target, while the 16-sample
 * paths reach the target within a single step.
 */
#include "engine/Gain.h"

#include "engine/GainRamps.h"
#include "engine/NanReporter.h"
#include "engine/dsp/PitchLaw.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

namespace Morvex
{

namespace
{
NanReporter gainSite ("Gain"); // built as the module loads, never on the audio path
NanReporter dryWetMixSite ("DryWetMix");
} // namespace

Gain::Gain()
{
    setNumParameters (numGainParameters);
    parameters[gainParameter] = 1.0f;
    parameters[levelParameter] = 1.0f;
    target() = 1.0f;
    current() = 1.0f;
}

float Gain::toValue (int index, float normalised) const
{
    if (index == gainParameter)
        return gainFromNormalised (normalised);

    return normalised;
}

void Gain::setParameter (int index, float value)
{
    // A NaN never equals the stored value, so it passes this test and is stored as 0 below. An
    // equal value returns early and leaves a running ramp alone.
    if (value == parameters[(std::uint64_t) index])
        return;

    parameters[(std::uint64_t) index] = isNonFinite (value) ? 0.0f : value;

    if (index == gainParameter || index == levelParameter)
    {
        // Gain 0.5 and level 0.5 give 0.25; a negative product is raised to 0, so the target never
        // inverts the signal.
        target() = std::max (0.0f, parameters[gainParameter] * parameters[levelParameter]);
        recompute = true;
    }
}

void Gain::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    jump = true;
}

void Gain::computeRamp()
{
    // The ramp starts from wherever the gain stands, so a change in mid-ramp gets a full new
    // length without a jump in gain. At 48000 Hz, going from 1 to 0.5 takes 480 samples of about
    // -0.00104 each.
    const auto samples = gainRampLength (sampleRate);
    step() = (target() - current()) / (float) samples;
    rampRemaining = step() != 0.0f ? samples : 0;
    recompute = false;
}

void Gain::beginBlock()
{
    if (recompute)
        computeRamp();

    if (jump)
    {
        current() = target();
        rampRemaining = 0;
        jump = false;
    }
}

void Gain::processChannel (const float* inputSamples, float* outputSamples, std::size_t count)
{
    // An empty block returns before beginBlock, so pending flags survive, and count - 1 below
    // cannot wrap.
    if (count == 0)
        return;

    // With 100 ramp samples left, a block of 64 is all ramp and leaves 36; the next one ramps 36
    // and scales 28 by the target.
    const auto ramped = runRamp (count, [&] (float& gain, float rampStep, std::size_t n)
                                 { applyGainRamp (inputSamples, outputSamples, gain, rampStep, n); });

    juce::FloatVectorOperations::multiply (outputSamples + ramped, inputSamples + ramped, target(), count - ramped);

    if (NanReporter::repairNonFinite (outputSamples + ramped, count - ramped))
    {
        gainSite.reportNan();
    }

    parameters[lastOutputParameter] = outputSamples[count - 1];
}

void Gain::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    if (count == 0)
        return;

    const auto ramped = runRamp (count, [&] (float& gain, float rampStep, std::size_t n)
                                 { applyGainRampStereo (inputs[0], inputs[1], outputs[0], outputs[1], gain, rampStep, n); });

    const auto rest = count - ramped;
    juce::FloatVectorOperations::multiply (outputs[0] + ramped, inputs[0] + ramped, target(), rest);
    juce::FloatVectorOperations::multiply (outputs[1] + ramped, inputs[1] + ramped, target(), rest);

    const bool leftRepaired = NanReporter::repairNonFinite (outputs[0] + ramped, rest);
    const bool rightRepaired = NanReporter::repairNonFinite (outputs[1] + ramped, rest);

    if (leftRepaired || rightRepaired)
    {
        dryWetMixSite.reportNan();
    }

    parameters[lastOutputParameter] = outputs[0][count - 1];
}

void Gain::run16 (const float* inputSamples, float* outputSamples, bool adding)
{
    beginBlock();
    constexpr std::size_t n = 16;

    if (target() != current())
    {
        // From 0 to 1 the step is 1/16: the first sample is scaled by 0 and the last by 0.9375, so
        // the next call continues at 1. A longer ramp still in progress is cut short.
        const float ramp = (target() - current()) / (float) n;
        float gain = current();

        if (adding)
            addWithGainRamp (inputSamples, outputSamples, gain, ramp, n);
        else
            applyGainRamp (inputSamples, outputSamples, gain, ramp, n);

        // Sets the exact target, since rounded additions could miss it and the equality tests here
        // and in runSteps would then fail.
        current() = target();
        rampRemaining = 0;
    }
    else
    {
        scaleSteady (inputSamples, outputSamples, n, adding);
    }

    parameters[lastOutputParameter] = outputSamples[n - 1];
}

void Gain::scaleSteady (const float* inputSamples, float* outputSamples, std::size_t count, bool adding)
{
    // Each product rounded before it is added, as the vector operations do; count is a multiple of 4.
    const __m128 gain = _mm_set1_ps (target());

    for (std::size_t i = 0; i < count; i += 4)
    {
        const __m128 product = _mm_mul_ps (gain, _mm_loadu_ps (inputSamples + i));
        _mm_storeu_ps (outputSamples + i, adding ? _mm_add_ps (_mm_loadu_ps (outputSamples + i), product) : product);
    }
}

void Gain::runSteps (const float* inputSamples, float* outputSamples, std::size_t steps, bool adding)
{
    if (steps == 0)
        return;

    run16 (inputSamples, outputSamples, adding);

    // Once at the target, every further step is the same steady product: one pass does them all.
    if (target() == current() && ! recompute && ! jump)
    {
        // With 4 steps, run16 has done 16 samples and this pass does the other 48; with 1 step it
        // does none.
        const std::size_t count = steps * 16;
        scaleSteady (inputSamples + 16, outputSamples + 16, count - 16, adding);
        parameters[lastOutputParameter] = outputSamples[count - 1];
        return;
    }

    for (std::size_t s = 1; s < steps; ++s)
        run16 (inputSamples + 16 * s, outputSamples + 16 * s, adding);
}

void Gain::processChannel16 (const float* inputSamples, float* outputSamples)
{
    run16 (inputSamples, outputSamples, false);
}

} // namespace Morvex
