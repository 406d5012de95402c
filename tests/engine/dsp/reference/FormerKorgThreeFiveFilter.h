/*
 * Filters a signal through four one-pole stages joined in a feedback loop, with a soft saturator
 * on the loop signal. setParameter only moves ramp targets; processChannel turns the ramps into
 * coefficients at most once per block and then runs tick for each sample. processSample calls tick
 * alone, so it uses the coefficients the last block left.
 */
#pragma once

#include "engine/AudioObject.h"
#include "engine/RampValue.h"
#include "engine/dsp/CVAOnePoleFilter.h"

#include <algorithm>
#include <cmath>

namespace Morvex::reference
{

/** The Korg35 filter as it was before the library tangent left its coefficients: a copy for tests
    and benchmarks to hold the product's filter against. */
class FormerKorgThreeFiveFilter : public Morvex::AudioObject
{
public:
    FormerKorgThreeFiveFilter();

    void reset() override;
    void setParameter (int index, float value) override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    float processSample (float x) override { return tick (x); }
    void processChannel (const float* input, float* output, std::size_t count) override;

private:
    void updateCoefficients() noexcept;
    float tick (float x) noexcept
    {
        // Solves the loop from the states left by the previous sample, so it must run before any
        // stage steps.
        float u = alpha0 * x + lp1.beta * lp1.z + lp2.beta * lp2.z + lp3.beta * lp3.z - hp.beta * hp.z;
        if (saturate)
        {
            u *= drive;
            // A rational curve close to tanh. The gain 9 / 7 brings an input of 1 back to 1: 28 /
            // 36 * 1.2857143 = 1.
            u = saturationGain * u * (u * u + 27.0f) / (9.0f * u * u + 27.0f);
        }
        lp2.step (lp1.step (x));
        lp3.step (hp.step (u));
        return u * outputGain;
    }

    CVAOnePoleFilter lp1, lp2, lp3, hp;
    float alpha0 = 1.0f;
    Morvex::RampValue cutoff, k;
    float outputGain = 1.0f;
    float drive = 1.0f, saturationGain = 1.2857143f;
    bool saturate = true;
    // Set at the start and by reset, and so by each note: the next block jumps to the ramp targets
    // instead of gliding from old values.
    bool stale = true;
};

inline FormerKorgThreeFiveFilter::FormerKorgThreeFiveFilter()
{
    setNumParameters (3);
    hp.mode = 1;
    cutoff.setTarget (0.1f);
    k.setTarget (0.5f);
}

inline void FormerKorgThreeFiveFilter::reset()
{
    for (auto* stage : { &lp1, &lp2, &lp3, &hp })
        stage->reset();
    stale = true;
}

inline void FormerKorgThreeFiveFilter::setParameter (int index, float value)
{
    // Index 1 maps 0..1 to 0.1..2, so 0.5 gives 1.05. Indices above 1 are only stored.
    parameters[(std::uint64_t) index] = value;
    if (index == 0)
        cutoff.setTarget (value);
    else if (index == 1)
        k.setTarget (0.1f + 1.9f * value);
}

inline void FormerKorgThreeFiveFilter::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    reset();
}

inline void FormerKorgThreeFiveFilter::updateCoefficients() noexcept
{
    const float fc = std::clamp (cutoff.next(), 0.0f, 0.5f);
    const float g = std::tan (3.14159265f * fc);
    // The lower bound keeps 1 / K finite.
    const float K = std::clamp (k.next(), 0.1f, 2.0f);
    outputGain = 1.0f / K;
    const float G = g / (1.0f + g);
    for (auto* stage : { &lp1, &lp2, &lp3, &hp })
        stage->G = G;
    // With G from 0 to 1 and K at most 2, D stays at 0.5 or more, so the divisions hold. For fc =
    // 0.25 and K = 1: g = 1, G = 0.5, D = 0.75 and alpha0 = 1 / 3.
    const float D = 1.0f - G * K + G * G * K;
    alpha0 = G * G * K / D;
    lp2.beta = lp3.beta = K / (D * (1.0f + g));
    lp1.beta = hp.beta = G * K / (D * (1.0f + g));
}

inline void FormerKorgThreeFiveFilter::processChannel (const float* input, float* output, std::size_t count)
{
    if (stale)
    {
        // The ramps must jump before the coefficients are computed, or these would start from the
        // old values.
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

} // namespace Morvex::reference
