/*
 * Times filters in several forms: hand-written minimal kernels, the product's filters and their
 * former versions. filterBlock configures a filter through compile-time branches, because the same
 * parameter number takes a different scale from one filter type to another. The kernels derive
 * from AudioObject, so runSteps drives them like the real filters and the timings can be compared.
 * range(0) picks the modulation case, and the registrations at the end list just the cases that
 * make sense for each filter.
 */
#include "DspBench.h"

#include "engine/dsp/BiQuadFilter.h"
#include "engine/dsp/CKorgThreeFiveFilter.h"
#include "engine/dsp/CombFilter.h"
#include "engine/dsp/DCFilter.h"
#include "engine/dsp/FastTrig.h"
#include "engine/dsp/FormantFilter.h"
#include "engine/dsp/LadderFilter.h"
#include "engine/dsp/OnePole.h"
#include "engine/dsp/StateVariableFilterOversample.h"
#include "engine/dsp/StateVariableFilterOversample24.h"
#include "engine/dsp/SvfStage.h"
#include "tests/engine/dsp/reference/FormerKorgThreeFiveFilter.h"
#include "tests/engine/dsp/reference/FormerLadderFilter.h"
#include "tests/engine/dsp/reference/FormerStateVariableFilters.h"

#include <algorithm>
#include <cmath>

using namespace dsp_bench;

namespace
{

/** A filter at about 1.2 kHz with some resonance; range(0) = 1 switches on the cutoff
    modulation where the filter has it (FM for the state-variable and ladder filters, a moving
    cutoff ramp for the biquad); range(0) = 2 sets a new cutoff every block (an envelope or LFO on
    the cutoff) for the voice filters. */
template <typename Filter>
void filterBlock (benchmark::State& state)
{
    Filter f;
    f.prepare (sampleRate, step);
    const bool modulated = state.range (0) != 0;
    // The biquad takes its cutoff as pi * frequency / sample rate, while the last branch passes
    // frequency / sample rate. Swapping a filter into the wrong branch compiles but measures a
    // different cutoff.
    if constexpr (std::is_same_v<Filter, BiQuadFilter>)
    {
        f.setParameter (0, 3.14159265f * 1200.0f / sampleRate);
        f.setParameter (1, 0.5f);
        f.setUseResonance (true);
    }
    else if constexpr (std::is_same_v<Filter, CombFilter>)
    {
        f.setParameter (0, 0.02f);
        f.setParameter (1, 0.8f);
    }
    else if constexpr (std::is_same_v<Filter, FormantFilter>)
    {
        f.setParameter (0, 1.0f);
        f.setParameter (1, 3.0f);
        f.setParameter (2, 0.4f);
    }
    else if constexpr (std::is_same_v<Filter, DCFilter>)
    {
        f.setParameterNormalised (0, 5.0f / sampleRate);
    }
    else
    {
        f.setParameter (0, 1200.0f / sampleRate);
        f.setParameter (1, 0.5f);
        // Parameter 3 is set for range(0) = 1 alone, so the per-block cutoff case (2) is timed
        // without FM on top.
        if (state.range (0) == 1)
            f.setParameter (3, 0.5f);
    }

    runSteps (state, f, true, [&] (int stepNumber) {
        if constexpr (std::is_same_v<Filter, BiQuadFilter>)
        {
            // The eight targets run from 0.1 to 0.45 in steps of 0.05, then jump back to 0.1.
            if (modulated) // a new cutoff target every block keeps the ramp and the coefficients moving
                f.setParameter (0, 0.1f + 0.05f * (float) (stepNumber & 7));
        }
        else if (state.range (0) == 2)
        {
            // Cycles through 1000, 1050 and so on up to 1350 Hz, which stays around the 1200 Hz of
            // the fixed case.
            f.setParameter (0, (1000.0f + 50.0f * (float) (stepNumber & 7)) / sampleRate);
        }
    });
}

/** The state-variable filters' minimal scalar kernel: the sample loop of the low-pass tap with
    fixed coefficients and nothing around it; range(0) = 1 lets the cutoff follow the signal. */
template <bool twoStages>
class MinimalStateVariableKernel : public Morvex::AudioObject
{
public:
    bool modulated = false;

    void processChannel (const float* input, float* output, std::size_t count) override
    {
        // The flag is tested once per call and picks one of two compiled loops, so no branch on it
        // runs per sample.
        modulated ? run<true> (input, output, count) : run<false> (input, output, count);
    }

private:
    template <bool withFm>
    void run (const float* input, float* output, std::size_t count) noexcept
    {
        // The state lives in locals during the loop. Output is also float memory, so the compiler
        // might otherwise have to reload and store the members around each write.
        float sb = b, sl = l, sb2 = b2, sl2 = l2;
        for (std::size_t i = 0; i < count; ++i)
        {
            const float s = input[i];
            // The cutoff is f * (1 + m * s): with f = 0.157 and m = 0.75, a sample of 1 gives
            // about 0.275. Samples below about -1.33 would make it negative, which the clamp stops
            // at 0.
            const float fn = withFm ? std::clamp (f + s * m * f, 0.0f, 1.0f) : f;
            const float s1 = Morvex::svfThreeSteps<0> (s * g, fn, d, sb, sl);
            // The second stage filters the first one's result with its own d2 and its own state.
            // With one stage the choice is made at compile time, and sb2 and sl2 pass through
            // unchanged.
            output[i] = twoStages ? Morvex::svfThreeSteps<0> (s1 * g, fn, d2, sb2, sl2) : s1;
        }
        // Written back so that the next block carries on from here instead of restarting from
        // silence.
        b = sb; l = sl; b2 = sb2; l2 = sl2;
    }


    float f = 0.157f, d = 0.6f, d2 = 1.4f, g = 0.33333334f, m = 0.75f;
    float b = 0.0f, l = 0.0f, b2 = 0.0f, l2 = 0.0f;
};

template <bool twoStages>
void stateVariableKernel (benchmark::State& state)
{
    MinimalStateVariableKernel<twoStages> kernel;
    kernel.modulated = state.range (0) == 1;
    runSteps (state, kernel);
}

/** The ladder's minimal scalar kernel: the 24 dB sample loop (stages grouped as the filter groups
    them) with fixed coefficients; range(0) = 1
    recomputes them from the signal every sample (FM) with the polynomial sine. */
class MinimalLadderKernel : public Morvex::AudioObject
{
public:
    bool modulated = false;

    void processChannel (const float* input, float* output, std::size_t count) override
    {
        modulated ? run<true> (input, output, count) : run<false> (input, output, count);
    }

private:
    template <bool withFm>
    void run (const float* input, float* output, std::size_t count) noexcept
    {
        // Without FM these hold for the whole block. With FM they are only starting values: p and
        // k are replaced in each sample before use, and l after it.
        float p = coefficientP (h), k = coefficientK (h), l = gainFor (p);
        float sxp = xp, t1 = s1, t2 = s2, t3 = s3, t4 = s4;
        const float inputGain = 1.0f + 0.125f * l;
        // Factors of the previous output t4 in each stage, found by expanding the feedback through
        // the chain. Stage one needs p * l, and each later stage multiplies by p again. The fourth
        // also adds its own k * t4 term.
        const float f1 = p * l, f2 = p * f1, f3 = p * f2, f4 = p * f3 + k;
        for (std::size_t i = 0; i < count; ++i)
        {
            const float s = input[i];
            float n1, n2, n3, n4;
            if constexpr (withFm)
            {
                // Uses the gain left by the previous sample, because a new gain needs p, which
                // itself depends on x.
                const float x = s - l * (t4 - 0.125f * s);
                const float a = std::clamp (h + x * m * h, 0.0f, 1.0f);
                p = coefficientP (a);
                k = coefficientK (a);
                n1 = Morvex::flushTiny ((sxp + x) * p - k * t1);
                n2 = Morvex::flushTiny ((n1 + t1) * p - k * t2);
                n3 = Morvex::flushTiny ((n2 + t2) * p - k * t3);
                n4 = (n3 + t3) * p - k * t4;
                sxp = x;
            }
            else
            {
                // The same four stages as in the FM branch, multiplied out: x equals s * inputGain
                // - l * t4. The c terms collect everything except the feedback, which is then
                // subtracted once per stage.
                const float u = s * inputGain;
                const float c1 = p * u + (p * sxp - k * t1);
                const float c2 = p * c1 + (p * t1 - k * t2);
                const float c3 = p * c2 + (p * t2 - k * t3);
                const float c4 = p * c3 + p * t3;
                n1 = Morvex::flushTiny (c1 - f1 * t4);
                n2 = Morvex::flushTiny (c2 - f2 * t4);
                n3 = Morvex::flushTiny (c3 - f3 * t4);
                n4 = c4 - f4 * t4;
                sxp = u - l * t4;
            }
            // Cubic soft clip on the last stage. At 1.5 the cubic gives 1.5 - 0.148147 * 3.375,
            // about 1.0, with a slope near zero, so it joins the fixed limits smoothly. Changing
            // the constant or the threshold alone would open a step.
            n4 = Morvex::flushTiny (n4 > 1.5f ? 1.0f : (n4 < -1.5f ? -1.0f : n4 - 0.148147f * n4 * n4 * n4));
            // Updated after the stages, ready for the next sample's feedback.
            if constexpr (withFm)
                l = gainFor (p);
            t1 = n1; t2 = n2; t3 = n3; t4 = n4;
            output[i] = t4;
        }
        xp = sxp; s1 = t1; s2 = t2; s3 = t3; s4 = t4;
    }

    // Maps 0 to 0 and 1 to 1, bending upwards between: 0.05 gives 1.76 * 0.05 = 0.088.
    static float coefficientP (float a) noexcept { return (1.8f - 0.8f * a) * a; }
    static float coefficientK (float a) noexcept { return 2.0f * Morvex::FastTrig::quarterSine (a) - 1.0f; }
    // The fraction is a rational approximation of exp(e), so the gain falls from nearly 4 * q at p
    // = 0 to q at p = 1. For p = 0.088 and q = 0.375 it is about 1.32. The denominator has no real
    // root, so it can't reach zero.
    float gainFor (float p) const noexcept
    {
        const float e = 1.386249f * (1.0f - p);
        return q * (12.0f + 6.0f * e + e * e) / (12.0f - 6.0f * e + e * e);
    }

    float h = 0.05f, q = 0.375f, m = 0.75f;
    float xp = 0.0f, s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
};

void ladderKernel (benchmark::State& state)
{
    MinimalLadderKernel kernel;
    kernel.modulated = state.range (0) == 1;
    runSteps (state, kernel);
}

/** The Korg35's minimal scalar kernel: its sample loop with fixed coefficients. */
class MinimalKorgThreeFiveKernel : public Morvex::AudioObject
{
public:
    void processChannel (const float* input, float* output, std::size_t count) override
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            const float x = input[i];
            // Reads the z values left by the previous sample, so it must come before the step
            // calls below.
            float u = alpha0 * x + beta1 * lp1.z + beta2 * lp2.z + beta2 * lp3.z - beta1 * hp.z;
            // A rational tanh-like curve scaled by 1.2857143. An input of 3 gives 3 * 36 / 108 = 1
            // before the scale; beyond that it keeps growing slowly instead of saturating.
            u = 1.2857143f * u * (u * u + 27.0f) / (9.0f * u * u + 27.0f);
            lp2.step (lp1.step (x));
            // This path is fed with the shaped u, while lp1 and lp2 above take the raw input.
            lp3.step (hp.step (u));
            output[i] = u * 2.0f;
        }
    }

    MinimalKorgThreeFiveKernel()
    {
        // Only hp changes its mode; the three others keep the default of CVAOnePoleFilter. All
        // four share one G.
        hp.mode = 1;
        for (auto* stage : { &lp1, &lp2, &lp3, &hp })
            stage->G = 0.07f;
    }

private:
    CVAOnePoleFilter lp1, lp2, lp3, hp;
    float alpha0 = 0.0025f, beta1 = 0.037f, beta2 = 0.53f;
};

// Reads no range, which is why it can be registered without an Arg.
void korgThreeFiveKernel (benchmark::State& state)
{
    MinimalKorgThreeFiveKernel kernel;
    runSteps (state, kernel);
}

} // namespace

// Minimal kernels, the product filters and their former forms side by side.
BENCHMARK (stateVariableKernel<false>)->Arg (0)->Arg (1);
BENCHMARK (filterBlock<StateVariableFilterOversample>)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (filterBlock<Morvex::reference::FormerStateVariableFilter<StateVariableFilterOversample>>)->Arg (0)->Arg (1)->Arg (2);
// The kernels have no case 2: they compare range(0) with 1, so it would time the fixed loop again.
BENCHMARK (stateVariableKernel<true>)->Arg (0)->Arg (1);
BENCHMARK (filterBlock<StateVariableFilterOversample24>)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (filterBlock<Morvex::reference::FormerStateVariableFilter<StateVariableFilterOversample24>>)->Arg (0)->Arg (1)->Arg (2);

// Any non-zero argument moves the biquad's cutoff, so a case 2 would repeat case 1.
BENCHMARK (filterBlock<BiQuadFilter>)->Arg (0)->Arg (1);
BENCHMARK (ladderKernel)->Arg (0)->Arg (1);
BENCHMARK (filterBlock<LadderFilter>)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (filterBlock<Morvex::reference::FormerLadderFilter>)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (korgThreeFiveKernel);
BENCHMARK (filterBlock<CKorgThreeFiveFilter>)->Arg (0)->Arg (2);
BENCHMARK (filterBlock<Morvex::reference::FormerKorgThreeFiveFilter>)->Arg (0)->Arg (2);
BENCHMARK (filterBlock<OnePole>)->Arg (0);
BENCHMARK (filterBlock<DCFilter>)->Arg (0);
// Case 2 would overwrite parameter 0 with a cutoff in a scale this filter isn't set up with.
BENCHMARK (filterBlock<CombFilter>)->Arg (0);
BENCHMARK (filterBlock<FormantFilter>)->Arg (0);
