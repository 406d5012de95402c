/*
 * Filters one channel through four cascaded one-pole stages, with the clipped last stage fed back
 * to the input. Without modulation by the signal, coefficients are fixed for a block and the state
 * travels in a LadderBlock between beginBlock and endBlock; otherwise runWithFm recomputes them
 * for each sample. Both paths advance the cutoff and resonance smoothers once per block and share
 * the stage state, so the filter can change path between blocks.
 */
#include "engine/dsp/LadderFilter.h"

#include "engine/dsp/DspMath.h"
#include "engine/dsp/FastTrig.h"

#include <algorithm>
#include <cmath>

namespace
{

struct LadderCoefficients
{
    float p, k;

    explicit LadderCoefficients (float a) noexcept
        : p ((1.8f - 0.8f * a) * a), k (2.0f * Morvex::FastTrig::quarterSine (a) - 1.0f)
    {
    }

    /** q e^E with E = 1.386249 (1 - p), by its [2/2] Pade approximation. */
    float resonanceGain (float q) const noexcept
    {
        // Lower cutoffs need more feedback for the same resonance: the gain is q at p = 1 and
        // about 3.97 q at p = 0. The denominator has no real root, so the division is sound.
        const float e = 1.386249f * (1.0f - p);
        return q * (12.0f + 6.0f * e + e * e) / (12.0f - 6.0f * e + e * e);
    }
};

} // namespace

LadderFilter::LadderFilter()
{
    Morvex::FastTrig::quarterSine (0.0f); // builds the shared table here, not on the audio thread
    setNumParameters (6);
    // Half the sample rate, which updateCoefficients turns into a fully open cutoff of 1.
    parameters[0] = 0.5f;
    parameters[2] = 1.0f;
}

void LadderFilter::reset()
{
    xp = y1 = y2 = y3 = y4 = 0.0f;
    resonanceGain = 0.0f;
    // Makes the next block recompute its targets and jump to them instead of gliding from the
    // previous note's values.
    stale = snap = true;
}

float LadderFilter::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    resonance.step = 100.0f / newSampleRate;
    reset();
    return duration;
}

void LadderFilter::setParameter (int index, float value)
{
    // A NaN never equals the stored value, so it gets past this test and is replaced by 0 below.
    if (value == parameters[(std::uint64_t) index])
        return;
    if (std::isnan (value))
        value = 0.0f;
    // What is stored is the value the routing returns, which need not be the one passed in.
    parameters[(std::uint64_t) index] = Morvex::routeVoiceFilterParameter (index, value, mode, modulationDepth, stale);
}

void LadderFilter::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    reset();
}

void LadderFilter::updateCoefficients()
{
    cutoff.setTarget (std::clamp (2.0f * parameters[0], 0.0f, 1.0f));
    // Larger jumps glide faster: with a block duration of 0.001, a distance of 0.01 gives 0.451,
    // while 0.1 reaches the limit of 1 and arrives at once.
    cutoff.coefficient = std::min (1.0f, (std::abs (cutoff.target - cutoff.current) * 44100.0f + 10.0f) * blockDuration);
    const float r = parameters[1], h = r * 0.5f;
    // Equals (r * r + r) / 2, which is gentler at the low end: 0.5 gives 0.375 and 1 gives 1.
    resonance.setTarget (h * r + h);
    stale = false;
    // Comes after both setTarget calls, as the jump goes to the targets just set.
    if (snap)
    {
        cutoff.jumpToTarget();
        resonance.jumpToTarget();
        snap = false;
    }
}

Morvex::LadderBlock<float> LadderFilter::beginBlock()
{
    if (stale)
        updateCoefficients();

    const float h = cutoff.next(), q = resonance.next();
    const LadderCoefficients c (h);
    const float l = c.resonanceGain (q);
    // The feedback -l * y4 passes through one more factor p at each stage, so f1 to f4 let the
    // stages be computed without forming it first. f4 also takes in the last stage's own k.
    const float f1 = c.p * l, f2 = c.p * f1, f3 = c.p * f2, f4 = c.p * f3 + c.k;
    return { parameters[2], c.p, c.k, 1.0f + inputFeedback * l, l, f1, f2, f3, f4, xp, y1, y2, y3, y4 };
}

void LadderFilter::endBlock (const Morvex::LadderBlock<float>& block) noexcept
{
    // Kept for runWithFm, which starts from the gain of the sample before.
    resonanceGain = block.l;
    xp = block.xp;
    y1 = block.y1;
    y2 = block.y2;
    y3 = block.y3;
    y4 = block.y4;
    guardState();
}

void LadderFilter::guardState() noexcept
{
    // A non-finite value would otherwise stay in the stages for good.
    if (! std::isfinite (xp + y1 + y2 + y3 + y4 + resonanceGain))
    {
        xp = y1 = y2 = y3 = y4 = 0.0f;
        resonanceGain = 0.0f;
    }
}

template <int stage>
void LadderFilter::runWithFm (const float* input, float* output, std::size_t count, float h, float q) noexcept
{
    const float level = parameters[2], m = modulationDepth;
    // The input x needs a gain, but the gain depends on coefficients set by x, so each sample uses
    // the previous one's.
    float l = resonanceGain;
    float sxp = xp, s1 = y1, s2 = y2, s3 = y3, s4 = y4;

    for (std::size_t i = 0; i < count; ++i)
    {
        const float s = level * input[i];
        // The input sets the coefficients, which would magnify any change of rounding: the
        // straight form.
        const float x = s - l * (s4 - inputFeedback * s);
        // The shift is proportional to the cutoff: h = 0.5, m = 0.5 and x = 0.4 give 0.6. The
        // clamp keeps loud input within the range of the coefficients.
        const LadderCoefficients c (std::clamp (h + x * m * h, 0.0f, 1.0f));
        const float n1 = Morvex::flushTiny ((sxp + x) * c.p - c.k * s1);
        const float n2 = Morvex::flushTiny ((n1 + s1) * c.p - c.k * s2);
        const float n3 = Morvex::flushTiny ((n2 + s2) * c.p - c.k * s3);
        const float n4 = (n3 + s3) * c.p - c.k * s4;
        l = c.resonanceGain (q);
        sxp = x;
        // The old stage values are replaced only now, since each stage above needs its
        // predecessor's new and old value. Clipping the last stage bounds what is fed back.
        s1 = n1; s2 = n2; s3 = n3; s4 = Morvex::flushTiny (Morvex::ladderClip (n4));
        output[i] = stage == 0 ? s1 : stage == 1 ? s2 : stage == 2 ? s3 : s4;
    }

    resonanceGain = l;
    xp = sxp; y1 = s1; y2 = s2; y3 = s3; y4 = s4;
}

void LadderFilter::processChannel (const float* input, float* output, std::size_t count)
{
    // An empty block must not advance the smoothers.
    if (count == 0)
        return;

    if (followsSignal())
    {
        if (stale)
            updateCoefficients();

        const float h = cutoff.next(), q = resonance.next();

        switch (mode)
        {
            case 1: runWithFm<1> (input, output, count, h, q); break;
            case 2: runWithFm<2> (input, output, count, h, q); break;
            case 3: runWithFm<3> (input, output, count, h, q); break;
            default: runWithFm<0> (input, output, count, h, q); break;
        }

        guardState();
        return;
    }

    auto block = beginBlock();

    // Choosing the stage outside the loops tests the mode once per block; values other than 1 to 3
    // give the first stage.
    switch (mode)
    {
        case 1: for (std::size_t i = 0; i < count; ++i) output[i] = Morvex::ladderSample<1> (input[i], block); break;
        case 2: for (std::size_t i = 0; i < count; ++i) output[i] = Morvex::ladderSample<2> (input[i], block); break;
        case 3: for (std::size_t i = 0; i < count; ++i) output[i] = Morvex::ladderSample<3> (input[i], block); break;
        default: for (std::size_t i = 0; i < count; ++i) output[i] = Morvex::ladderSample<0> (input[i], block); break;
    }

    endBlock (block);
}
