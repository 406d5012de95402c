/*
 * Runs the plate's network inside one circular buffer shared by its lines, taps and modulators,
 * which hold only positions and coefficients. Setters store a value and either recompute
 * coefficients at once or leave the work to the start of the next block. Laying out a size yields
 * the loop length, from which the loop gain follows, and from that the tank and tap coefficients,
 * so the update methods must run in that order. For each sample, process feeds the pre-delayed sum
 * in, closes the loop, steps the allpasses, modulates and damps, then reads the taps.
 */
#include "engine/dsp/GriesingerPlate.h"

#include "engine/dsp/EffectMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace Morvex
{

namespace
{

// Lines at the reference rate (s = 1): L0..L3 diffuse the input, L4..L7 are the tank's allpasses
// with plain delays after each, L8 closes the loop into L4.
const ReverbBase::LineLayout lineTable[GriesingerPlate::numLines] {
    { -1, 0.0f, 0.0f, 142.0f },
    { 0, 0.0f, 0.0f, 107.0f },
    { 1, 0.0f, 0.0f, 379.0f },
    { 2, 0.0f, 0.0f, 277.0f },
    { 3, 0.0f, 20.0f, 688.0f },
    { 4, 4453.0f, 0.0f, 1800.0f },
    { 5, 3720.0f, 0.0f, 924.0f },
    { 6, 4217.0f, 0.0f, 2656.0f },
    { 7, 3143.0f, 20.0f, 0.0f },
};

// Every tap lies in the plain delay after its line's allpass.
const ReverbBase::TapLayout tapTable[GriesingerPlate::numTaps] {
    { 4, 353.0f }, { 6, 1266.0f }, { 6, 2111.0f }, { 4, 1990.0f }, { 6, 2974.0f }, { 4, 3627.0f }, { 5, 187.0f },
    { 7, 121.0f }, { 7, 335.0f }, { 5, 1066.0f }, { 5, 1228.0f }, { 7, 1913.0f }, { 7, 1996.0f }, { 5, 2673.0f },
};

constexpr int left = 0, right = 1;
const int tapChannel[GriesingerPlate::numTaps] { right, left, right, left, left, right, left, right, right, left, right, left, left, right };
const float tapSign[GriesingerPlate::numTaps] { 1, 1, -1, -1, 1, 1, -1, -1, -1, -1, -1, -1, 1, 1 };
// The three tap arrays and tapTable share one index. Taps come in pairs, one per channel, with
// equal sign and power, so both channels keep the same balance as the slope changes.
const int tapPower[GriesingerPlate::numTaps] { 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6 };

constexpr float referenceRate = 29761.0f;

} // namespace

namespace
{
NanReporter nanReportSite ("PlateReverb"); // built as the module loads, never on the audio path
} // namespace

NanReporter& GriesingerPlate::nanReport()
{
    return nanReportSite;
}

GriesingerPlate::GriesingerPlate() : ReverbBase (1)
{
    setUpParameters (16, 11);
    parameters[3] = 20.0f;
    parameters[4] = parameters[5] = 1.0f;
    // Placeholders for the derived values, which updateDecay overwrites.
    for (int i = 12; i < 16; ++i)
        parameters[(std::size_t) i] = 1.0f;

    attachPreDelays (&preDelay, 1);
    // In this body virtual calls already reach this class's networkShape and attachNetwork; from
    // the base constructor they would not.
    fitNetwork();
}

ReverbBase::NetworkShape GriesingerPlate::networkShape() const noexcept
{
    // This is updateSize's scale at size 1, the largest for the rate. Keep the formula and limits
    // of both in step, or the layout could outgrow the shape given here.
    return { lineTable, numLines, tapTable, numTaps, std::clamp (2.0f * sampleRate / referenceRate, 0.25f, 2.8f) };
}

void GriesingerPlate::attachNetwork() noexcept
{
    attachToNetwork (lines, numLines);
    attachToNetwork (taps, numTaps);
    attachToNetwork (modulators);
}

GriesingerPlate::~GriesingerPlate() = default;

float GriesingerPlate::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = ReverbBase::prepare (newSampleRate, newBlockSize);
    setModulatorRates (modulators);
    return duration;
}

float GriesingerPlate::toValue (int index, float x) const
{
    return reverbToValue (index, x, 1, 3);
}

void GriesingerPlate::setParameter (int index, float value)
{
    // Decay and tap updates are passed as callbacks since they only change coefficients; a new
    // layout has to wait for a block boundary.
    routeTankParameter (index, value, [this] { updateDecay(); }, [this] { updateOutputTaps(); });
}

void GriesingerPlate::updatePreDelay()
{
    setPreDelay (parameters[1], &preDelay, 1);
}

void GriesingerPlate::updateSize()
{
    const float size = EffectMath::finiteClamp (parameters[2], 0.0f, 1.0f);
    // At 44100 Hz, size 0.5 gives 1.48, while sizes above about 0.945 all give 2.8.
    const float s = std::clamp (2.0f * size * sampleRate / referenceRate, 0.25f, 2.8f);
    // Truncated to a whole number: 9 at the smallest scale, 12 at s = 1 and 19 at s = 2.8.
    const auto depth = (std::int32_t) ((0.25f * s + 0.5f) * 16.0f);

    layOut (lineTable, numLines, s, lines);
    // Must follow layOut, which places L8 like the other lines.
    lines[8].write = lines[4].write; // the end of the loop feeds the start of the tank
    // The unsigned difference under the mask stays right when the loop wraps: in a buffer of 1024,
    // write 10 and read 1000 give 34.
    loopLength = (float) ((std::uint32_t) (lines[4].write - lines[8].read) & networkMask());

    placeModulator (modulators[0], lines[4], lines[7]);
    placeModulator (modulators[1], lines[6], lines[5]);
    modulators[0].depth = modulators[1].depth = depth;

    placeTaps (tapTable, numTaps, s, lines, taps);

    clearNetwork();
    // Needs the new loopLength, so it cannot move above the layout.
    updateDecay();
    updateOutputTaps();
    sizeChanged = false;
}

void GriesingerPlate::updateDecay()
{
    // A loop of 0.5 s with a decay of 20 s must lose 1.5 dB a round, 0.75 dB at each of the two
    // gains: g is about 0.917.
    loopGain = loopGainFor (loopLength, parameters[3], 2.0f); // after each half of the tank

    const float diffusion = EffectMath::finiteClamp (parameters[4], 0.0f, 1.0f);
    const float density = EffectMath::finiteClamp (parameters[5], 0.0f, 1.0f);
    parameters[12] = parameters[13] = density;
    parameters[14] = diffusion;
    // Follows the gain only between g = 0.1 and 0.35: g = 0.2 gives 0.35, a long decay 0.5.
    parameters[15] = std::clamp (loopGain + 0.15f, 0.25f, 0.5f);

    lines[0].coefficient = 0.75f * density;
    lines[1].coefficient = 0.75f * parameters[12];
    lines[2].coefficient = lines[3].coefficient = 0.625f * parameters[13];
    lines[4].coefficient = lines[6].coefficient = 0.7f * parameters[14];
    lines[5].coefficient = lines[7].coefficient = parameters[15];
    lines[8].coefficient = loopGain;

    updateOutputTaps();
}

void GriesingerPlate::updateOutputTaps()
{
    const float slope = EffectMath::finiteClamp (parameters[6], 0.0f, 1.0f);
    // Short decays weaken the later taps further; the two branches meet at 1 when the gain is
    // 0.25.
    const float scale = loopGain < 0.25f ? 2.0f * loopGain + 0.5f : 1.0f;
    const float g = (float) std::pow (2.0, (double) slope) * 0.707f * scale;
    // With scale 1, slope 0 runs from 0.9 for the first pair down to about 0.11 for the last, and
    // slope 1 from 0.3 up to about 2.4.
    const float c = 1.5f - slope;
    for (int j = 0; j < numTaps; ++j)
        taps[j].coefficient = tapSign[j] * 0.6f * c * std::pow (g, (float) tapPower[j]);
}

void GriesingerPlate::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    const juce::ScopedNoDenormals noDenormals;
    // Must come before the locals below are read, since a new size changes loopGain.
    applyPendingChanges ([this] { updatePreDelay(); }, [this] { updateSize(); });

    const auto mask = networkMask();
    float* const n = network();
    float* const pre = scratch[0];
    const float g = loopGain;
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];

    for (std::size_t i = 0; i < count; ++i)
    {
        const float a = wetLeft.next();
        const float b = wetRight.next();
        // Both inputs are read before either output is written, which lets the blocks be shared.
        const float xL = inL[i];
        const float xR = inR[i];

        pre[preDelay.write] = xL + xR;
        n[lines[0].write] = pre[preDelay.read] * preDelay.coefficient;
        preDelay.advance();

        auto& loop = lines[8];
        // Adds, so that what already stands in L4's input cell is kept. This is the first of the
        // two gains per round.
        n[loop.write] += flushTiny (n[loop.read] * g);
        loop.advance();

        for (int k = 0; k < 8; ++k)
            lines[k].allpassStep();

        // The diffused input also enters the tank's second half, and the first half's output is
        // scaled by the loop gain before its long delay.
        n[(std::uint32_t) (lines[6].write - 1) & mask] += n[(std::uint32_t) (lines[3].read - 1) & mask];
        // The second gain. The lines have moved on, so read - 1 is the cell just handled; the mask
        // turns 0 - 1 into the last cell.
        n[(std::uint32_t) (lines[5].read - 1) & mask] *= g;

        modulators[0].process();
        modulators[1].process();

        // After the modulators, which rewrite these very cells: the damped values are the ones
        // the tank reads next.
        damp (n[lines[4].read], 0);
        damp (n[lines[6].read], 1);

        float v[2] { 0.0f, 0.0f };
        for (int j = 0; j < numTaps; ++j)
        {
            v[tapChannel[j]] += n[taps[j].read] * taps[j].coefficient;
            taps[j].advanceRead();
        }

        // The cut filters run even when the wet amount is 0, so their state keeps up with the
        // tank.
        outL[i] = (1.0f - a) * xL + a * cutWet (v[0], 0);
        outR[i] = (1.0f - b) * xR + b * cutWet (v[1], 1);
    }

    // An empty block has no first sample to look at, hence the 0.
    finishBlock (outputs, count, count > 0 ? outL[0] : 0.0f, nanReport());
}

} // namespace Morvex
