/*
 * Runs the filter in blocks: parameter writes move the ramp targets, and a reset clears the stages
 * and raises the stale flag. processChannel then settles the coefficients once, before the sample
 * loop. updateCoefficients writes G and beta straight into the four stages, where tick reads them
 * along with each stage's z. The first block after a reset jumps to the targets, and later blocks
 * step the ramps while a glide is running.
 */
#include "engine/dsp/CKorgThreeFiveFilter.h"

#include "engine/dsp/FastTrig.h"

#include <algorithm>
#include <cmath>

CKorgThreeFiveFilter::CKorgThreeFiveFilter()
{
    setNumParameters (3);
    hp.mode = 1;
    cutoff.setTarget (0.1f);
    k.setTarget (0.5f);
}

void CKorgThreeFiveFilter::reset()
{
    for (auto* stage : { &lp1, &lp2, &lp3, &hp })
        stage->reset();
    stale = true;
}

void CKorgThreeFiveFilter::setParameter (int index, float value)
{
    parameters[(std::uint64_t) index] = value;
    if (index == 0)
        cutoff.setTarget (value);
    else if (index == 1)
        k.setTarget (0.1f + 1.9f * value);
}

void CKorgThreeFiveFilter::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    reset();
}

void CKorgThreeFiveFilter::updateCoefficients() noexcept
{
    const float fc = std::clamp (cutoff.next(), 0.0f, 0.5f);
    const float g = Morvex::FastTrig::tangent (3.14159265f * fc);
    // The floor of 0.1 also bounds the output gain 1 / K, at 10.
    const float K = std::clamp (k.next(), 0.1f, 2.0f);
    outputGain = 1.0f / K;
    const float G = g / (1.0f + g);
    for (auto* stage : { &lp1, &lp2, &lp3, &hp })
        stage->G = G;
    // For G in 0..1 this divisor is at least 1 - K / 4, so capping K at 2 keeps it at 0.5 or more:
    // K = 2 with G = 0.5 gives 1 - 1 + 0.5 = 0.5.
    const float D = 1.0f - G * K + G * G * K;
    alpha0 = G * G * K / D;
    lp2.beta = lp3.beta = K / (D * (1.0f + g));
    lp1.beta = hp.beta = G * K / (D * (1.0f + g));
}

void CKorgThreeFiveFilter::processChannel (const float* input, float* output, std::size_t count)
{
    if (stale)
    {
        cutoff.jumpToTarget();
        k.jumpToTarget();
        updateCoefficients();
        stale = false;
    }
    else if ((k.target - k.current) + (cutoff.target - cutoff.current) != 0.0f)
    {
        updateCoefficients();
    }

    for (std::size_t i = 0; i < count; ++i)
        output[i] = tick (input[i]);

    // A non-finite value would otherwise stay in the stages for good.
    if (! std::isfinite (lp1.z + lp2.z + lp3.z + hp.z))
        for (auto* stage : { &lp1, &lp2, &lp3, &hp })
            stage->reset();
}
