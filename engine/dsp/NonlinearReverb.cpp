/*
 * Runs the filtered mono sum of the input once through a pre-delay and twelve allpasses, then
 * mixes weighted taps along that chain with the dry signal. setParameter stores a value and either
 * acts at once or raises a flag; process applies flagged pre-delay and size changes before its
 * first sample. A size change lays out the lines, points the taps at them, clears the network and
 * ends in updateShape, which derives the line and tap coefficients. Lines and taps share one
 * network buffer, so their read positions must advance together.
 */
#include "engine/dsp/NonlinearReverb.h"

#include "engine/dsp/EffectMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace Morvex
{

namespace
{

const ReverbBase::LineLayout lineTable[NonlinearReverb::numLines] {
    { -1, 0.0f, 0.0f, 45.0f }, { 0, 0.0f, 145.0f, 247.0f }, { 1, 777.0f, 0.0f, 235.0f }, { 2, 232.0f, 0.0f, 311.0f },
    { 3, 407.0f, 0.0f, 589.0f }, { 4, 191.0f, 0.0f, 277.0f }, { 5, 475.0f, 0.0f, 167.0f }, { 6, 115.0f, 0.0f, 105.0f },
    { 7, 300.0f, 0.0f, 208.0f }, { 8, 451.0f, 0.0f, 200.0f }, { 9, 261.0f, 0.0f, 156.0f }, { 10, 257.0f, 0.0f, 231.0f },
};

// updateShape scales these by 0.5 density + 0.5 size, a factor within 0..1, so no coefficient
// exceeds 0.65 and the allpasses stay stable.
const float baseCoefficient[NonlinearReverb::numLines] { 0.65f, 0.55f, 0.55f, 0.55f, 0.55f, 0.55f,
                                                         0.65f, 0.65f, 0.65f, 0.65f, 0.65f, 0.55f };

const float baseWeight[NonlinearReverb::numLines] { 0.6f, 0.6f, -0.6f, -0.6f, 0.6f, 0.6f,
                                                    -0.6f, -0.6f, 0.6f, 0.6f, -0.6f, -0.9f };

constexpr int left = 0, right = 1;
// The channel that gets a tap at full weight; the other gets half. Each side leads six taps, and
// the left-right order swaps at taps 8 and 9.
const int tapChannel[NonlinearReverb::numLines] { left, right, left, right, left, right, left, right, right, left, left, right };

constexpr float referenceRate = 44100.0f;

} // namespace

namespace
{
NanReporter nanReportSite ("NonlinearReverb"); // built as the module loads, never on the audio path
} // namespace

NanReporter& NonlinearReverb::nanReport()
{
    return nanReportSite;
}

NonlinearReverb::NonlinearReverb() : ReverbBase (1)
{
    setUpParameters (15, 10);
    parameters[3] = 0.75f;
    parameters[4] = parameters[5] = 1.0f;
    for (int i = 11; i < 15; ++i)
        parameters[(std::size_t) i] = 1.0f;

    attachPreDelays (&preDelay, 1);
    fitNetwork();
}

ReverbBase::NetworkShape NonlinearReverb::networkShape() const noexcept
{
    // 3.125 is updateSize's 3 size + 0.125 at size 1, the largest scale it can reach, so the two
    // formulas must change together.
    return { lineTable, numLines, nullptr, 0, 3.125f * sampleRate / referenceRate }; // size 1
}

void NonlinearReverb::attachNetwork() noexcept
{
    attachToNetwork (lines, numLines);
    attachToNetwork (taps, numLines); // the taps read the lines' own cells
}

NonlinearReverb::~NonlinearReverb() = default;

float NonlinearReverb::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    return ReverbBase::prepare (newSampleRate, newBlockSize);
}

float NonlinearReverb::toValue (int index, float x) const
{
    return reverbToValue (index, x, 1, -1);
}

void NonlinearReverb::setParameter (int index, float value)
{
    // Repeating a stored value ends here, so sending the same size again does not clear the
    // sounding tail.
    if (! storeIfChanged (index, value))
        return;

    switch (index)
    {
        case 0: case 10: setWetTargets (parameters[0], parameters[10]); break;
        case 1: preDelayChanged = true; break;
        case 2: sizeChanged = true; break;
        case 6: setCutoff (highCut, 0, value); break;
        case 7: setCutoff (lowCut, 0, value); break;
        case 8: setCutoff (highCut, 1, value); break;
        case 9: setCutoff (lowCut, 1, value); break;
        default: updateShape(); break; // 3, 4, 5 and the derived 11..14
    }
}

void NonlinearReverb::updatePreDelay()
{
    setPreDelay (parameters[1], &preDelay, 1);
}

void NonlinearReverb::updateSize()
{
    const float size = EffectMath::finiteClamp (parameters[2], 0.0f, 1.0f);
    const float s = (3.0f * size + 0.125f) * sampleRate / referenceRate;
    // The layout must come first, since the taps copy the read positions it sets. At 44100 Hz,
    // size 0.5 gives s = 1.625.
    layOut (lineTable, numLines, s, lines);
    for (int j = 0; j < numLines; ++j)
        taps[j].read = lines[j].read; // each tap picks up its line's output of this sample

    clearNetwork();
    sizeChanged = false;
    // Size also enters the allpass coefficients, so they are derived again.
    updateShape();
}

void NonlinearReverb::updateShape()
{
    const float size = EffectMath::finiteClamp (parameters[2], 0.0f, 1.0f);
    const float density = EffectMath::finiteClamp (parameters[5], 0.0f, 1.0f);
    // A value set directly for 11 or 12 is overwritten here.
    parameters[11] = parameters[12] = 0.5f * density + 0.5f * size;
    for (int j = 0; j < numLines; ++j)
        lines[j].coefficient = baseCoefficient[j] * parameters[11];

    // The slope tilts the weights pair by pair along the chain: c for the loudest end pair, each
    // pair towards the other end e times the one before.
    const float slope = EffectMath::finiteClamp (parameters[3], 0.0f, 1.0f);
    const bool rising = slope >= 0.5f;
    // Slope 0.75 gives tilt 0.5, c = 1.25 and e = 0.75: taps 10 and 11 get 1.25, taps 8 and 9 get
    // 0.9375, and so on down. Slope 0.5 gives 1 throughout; slope 1 gives c = 2 and e = 0, which
    // leaves only the last pair.
    const float tilt = rising ? 2.0f * slope - 1.0f : 1.0f - 2.0f * slope;
    const float c = tilt * tilt + 1.0f;
    const float e = 2.0f - c;
    float factor = c;
    for (int pair = 0; pair < 6; ++pair)
    {
        const int first = rising ? 10 - 2 * pair : 2 * pair;
        taps[first].coefficient = factor * baseWeight[first];
        taps[first + 1].coefficient = factor * baseWeight[first + 1];
        factor *= e;
    }
}

void NonlinearReverb::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    const juce::ScopedNoDenormals noDenormals;
    applyPendingChanges ([this] { updatePreDelay(); }, [this] { updateSize(); });

    float* const n = network();
    float* const pre = scratch[0];
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];

    for (std::size_t i = 0; i < count; ++i)
    {
        const float a = wetLeft.next();
        const float b = wetRight.next();
        // Both inputs are read before either output is written, so the blocks may be processed in
        // place.
        const float xL = inL[i];
        const float xR = inR[i];

        float x = filter (lowCut, 0).processSample (xL + xR);
        x = filter (highCut, 0).processSample (x);
        x = filter (lowCut, 1).processSample (x);
        x = filter (highCut, 1).processSample (x);

        // Writing before reading lets a sample pass undelayed if both positions coincide.
        pre[preDelay.write] = x;
        n[lines[0].write] = pre[preDelay.read] * preDelay.coefficient;
        preDelay.advance();

        for (auto& line : lines)
            line.allpassStep();

        float v[2] { 0.0f, 0.0f };
        for (int j = 0; j < numLines; ++j)
        {
            const float t = n[taps[j].read] * taps[j].coefficient;
            taps[j].advanceRead();
            v[tapChannel[j]] += t;
            v[1 - tapChannel[j]] += 0.5f * t;
        }

        outL[i] = (1.0f - a) * xL + a * v[0];
        outR[i] = (1.0f - b) * xR + b * v[1];
    }

    // The count check keeps an empty block from indexing before the start of the output.
    finishBlock (outputs, count, count > 0 ? outL[count - 1] : 0.0f, nanReport());
}

} // namespace Morvex
