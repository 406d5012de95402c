#include "engine/dsp/GriesingerLargeHall.h"

#include "engine/dsp/EffectMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace Morvex
{

namespace
{

// Lines at the reference rate (s = 1). A nested line shares its predecessor with the outer line
// and starts 20 (or 40) cells below the outer line's write cell, so it runs inside the outer
// allpass's delay; outer lines come first.
const ReverbBase::LineLayout lineTable[GriesingerLargeHall::numLines] {
    { -1, 0.0f, 0.0f, 239.0f },     // L0: the loop's end and the left input enter here
    { 0, 2.0f, 0.0f, 392.0f },      // L1
    { 1, 1055.0f, 0.0f, 2556.0f },  // L2 outer
    { 1, 1055.0f, 20.0f, 1944.0f }, // L3 nested in L2
    { 2, 344.0f, 0.0f, 3413.0f },   // L4 outer
    { 2, 344.0f, 20.0f, 2149.0f },  // L5 nested in L4
    { 2, 344.0f, 40.0f, 1333.0f },  // L6 nested in L5
    { 4, 1552.0f, 20.0f, 205.0f },  // L7: the right input enters here
    { 7, 0.0f, 20.0f, 329.0f },     // L8
    { 8, 1460.0f, 0.0f, 2400.0f },  // L9 outer
    { 8, 1460.0f, 20.0f, 2032.0f }, // L10 nested in L9
    { 9, 500.0f, 0.0f, 3485.0f },   // L11 outer
    { 9, 500.0f, 20.0f, 2145.0f },  // L12 nested in L11
    { 9, 500.0f, 40.0f, 1457.0f },  // L13 nested in L12
    { 11, 0.0f, 20.0f, 0.0f },      // L14: feedback to L0
};

const ReverbBase::TapLayout tapTable[GriesingerLargeHall::numTaps] {
    { 1, 0.0f }, { 2, 176.0f }, { 2, 40.0f }, { 2, 212.0f }, { 4, 36.0f }, { 4, 1532.0f },
    { 8, 625.0f }, { 9, 24.0f }, { 9, 192.0f }, { 9, 358.0f }, { 11, 8.0f },
};

constexpr float referenceRate = 34125.0f;

} // namespace

namespace
{
NanReporter nanReportSite ("NaturalReverb"); // built as the module loads, never on the audio path
} // namespace

NanReporter& GriesingerLargeHall::nanReport()
{
    return nanReportSite;
}

GriesingerLargeHall::GriesingerLargeHall() : ReverbBase (2)
{
    setUpParameters (15, 11);
    parameters[3] = 20.0f;
    parameters[5] = 1.0f;
    parameters[12] = parameters[13] = parameters[14] = 1.0f;

    attachPreDelays (preDelays, 2);
    fitNetwork();
}

ReverbBase::NetworkShape GriesingerLargeHall::networkShape() const noexcept
{
    return { lineTable, numLines, tapTable, numTaps, 2.0f * sampleRate / referenceRate }; // size 1
}

void GriesingerLargeHall::attachNetwork() noexcept
{
    attachToNetwork (lines, numLines);
    attachToNetwork (taps, numTaps);
    attachToNetwork (modulators);
}

GriesingerLargeHall::~GriesingerLargeHall() = default;

float GriesingerLargeHall::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = ReverbBase::prepare (newSampleRate, newBlockSize);
    setModulatorRates (modulators);
    return duration;
}

float GriesingerLargeHall::toValue (int index, float x) const
{
    return reverbToValue (index, x, 1, 3);
}

void GriesingerLargeHall::setParameter (int index, float value)
{
    routeTankParameter (index, value, [this] { updateDecay(); }, [this] { updateOutputTaps(); });
}

void GriesingerLargeHall::updatePreDelay()
{
    setPreDelay (parameters[1], preDelays, 2);
}

void GriesingerLargeHall::updateSize()
{
    const float size = EffectMath::finiteClamp (parameters[2], 0.0f, 1.0f);
    modulators[0].depth = (std::int32_t) ((0.2f * size + 0.8f) * 121.0f);
    modulators[1].depth = 5;
    const float s = (1.8f * size + 0.2f) * sampleRate / referenceRate;

    std::int64_t reads[numLines];
    layOut (lineTable, numLines, s, lines, reads);
    lines[14].write = (std::int32_t) networkMask(); // the cell of L0's write
    loopLength = (float) ((std::int64_t) ReverbDelay::bufferMask - reads[14]);

    placeModulator (modulators[0], lines[6], lines[3]);
    placeModulator (modulators[1], lines[13], lines[10]);

    placeTaps (tapTable, numTaps, s, lines, taps);

    clearNetwork();
    sizeChanged = false;
    updateDecay();
    updateOutputTaps();
}

void GriesingerLargeHall::updateDecay()
{
    loopGain = loopGainFor (loopLength, parameters[3], 1.0f); // once per pass, in L14

    const float diffusion = EffectMath::finiteClamp (parameters[4], 0.0f, 1.0f);
    const float density = EffectMath::finiteClamp (parameters[5], 0.0f, 1.0f);
    const float outer = 0.5f * diffusion + 0.5f;
    parameters[12] = parameters[13] = parameters[14] = outer;

    const float nested = 0.25f * density;
    lines[0].coefficient = lines[7].coefficient = 0.5f * outer;
    lines[1].coefficient = lines[8].coefficient = 0.45f * outer;
    lines[2].coefficient = lines[4].coefficient = lines[9].coefficient = lines[11].coefficient = 0.406f * outer;
    for (int nestedLine : { 3, 5, 6, 10, 12, 13 })
        lines[nestedLine].coefficient = nested;
    lines[14].coefficient = loopGain;
}

void GriesingerLargeHall::updateOutputTaps()
{
    const float size = EffectMath::finiteClamp (parameters[2], 0.0f, 1.0f);
    const float slope = EffectMath::finiteClamp (parameters[6], 0.0f, 1.0f);
    const float z = size * 12.0f * sampleRate / referenceRate;
    const float shape = (float) std::pow (2.0, (double) slope) * 0.707f;
    float c = 1.5f - slope, g = shape;
    if (z < 1.0f)
    {
        // Small sizes at low rates raise the early taps and shorten the late ones.
        c *= 3.0f - 2.0f * z;
        g *= 0.75f * z + 0.25f;
    }

    const float weight[numTaps] { 0.938f, 0.938f, 0.438f, -0.438f, 0.469f, 0.125f, 0.938f, 0.938f, -0.438f, 0.438f, 0.125f };
    const int power[numTaps] { 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5 };
    for (int j = 0; j < numTaps; ++j)
        taps[j].coefficient = weight[j] * c * std::pow (g, (float) power[j]);
}

void GriesingerLargeHall::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    const juce::ScopedNoDenormals noDenormals;
    applyPendingChanges ([this] { updatePreDelay(); }, [this] { updateSize(); });

    float* const n = network();
    const float g = loopGain;
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];
    auto& preL = preDelays[0];
    auto& preR = preDelays[1];

    for (std::size_t i = 0; i < count; ++i)
    {
        const float a = wetLeft.next();
        const float b = wetRight.next();
        const float xL = inL[i];
        const float xR = inR[i];

        preL.buffer[preL.write] = xL;
        preR.buffer[preR.write] = xR;

        auto& loop = lines[14];
        n[loop.write] = flushTiny (n[loop.read] * g);
        loop.advance();

        n[lines[0].write] += preL.buffer[preL.read] * preL.coefficient;
        n[lines[7].write] += preR.buffer[preR.read] * preR.coefficient;
        preL.advance();
        preR.advance();

        for (int k = 0; k < 14; ++k)
            lines[k].allpassStep();

        damp (n[lines[4].read], 0);
        damp (n[lines[13].read], 1);

        modulators[0].process();
        modulators[1].process();

        float t[numTaps];
        for (int j = 0; j < numTaps; ++j)
        {
            t[j] = n[taps[j].read] * taps[j].coefficient;
            taps[j].advanceRead();
        }
        const float sumL = t[1] + t[3] + t[6] + t[9] + t[10];
        const float sumR = t[0] + t[2] + t[4] + t[5] + t[7] + t[8];

        outL[i] = (1.0f - a) * xL + a * cutWet (sumL, 0);
        outR[i] = (1.0f - b) * xR + b * cutWet (sumR, 1);
    }

    finishBlock (outputs, count, count > 0 ? outL[0] : 0.0f, nanReport());
}

} // namespace Morvex
