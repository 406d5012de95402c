/*
 * Runs a state-variable filter of one or two stages at three steps per sample, on the state its
 * base class holds; it adds no data of its own. updateCoefficients derives targets from the
 * parameters, and processChannel glides towards them, filters the block through
 * formerSvfThreeSteps and writes the state back. The type of the base decides at compile time
 * whether the second stage exists.
 */
#pragma once

#include "engine/dsp/StateVariableFilterOversample24.h"
#include "engine/dsp/SvfStage.h"

#include <algorithm>
#include <cmath>

namespace Morvex::reference
{

/** The former Chamberlin step: every operation in the band's loop, one after the other. */
template <int tap>
inline float formerSvfThreeSteps (float u, float f, float d, float& band, float& low) noexcept
{
    // Adds up the chosen output of all three steps; the gain applied to the input makes up for the
    // sum, such as 1 / 3 for low.
    float sum = 0.0f;
    for (int step = 0; step < 3; ++step)
    {
        // The order matters: low takes the old band, high takes the new low, and band is updated
        // last. Clamping band keeps the loop bounded at high resonance.
        const float notch = u - d * band;
        low += f * band;
        const float high = notch - low;
        band = std::clamp (band + f * high, -1.0f, 1.0f);
        if constexpr (tap == 0) sum += low;
        else if constexpr (tap == 1) sum += band;
        else if constexpr (tap == 2) sum += high;
        else sum += notch;
    }
    return sum;
}

/** The state-variable filters' coefficients and sample loops as they were before the library
    sine and power left the audio path, the cutoff modulation was decided per block and the band's
    loop was regrouped. Tests and
    benchmarks hold the product's filters against them. */
template <typename Base>
class FormerStateVariableFilter : public Base
{
public:
    void updateCoefficients() override
    {
        // Kept in a local because snap is cleared below, before the second stage needs it.
        const bool snapping = this->snap;
        const float c = std::clamp (this->parameters[0], 0.0f, 0.5f);
        // Dividing by 3 accounts for the three steps per sample. c = 0.5 gives F = 1, and qMax is
        // then 1.4; at F = 0 the division gives infinity and qMax is 2.
        const float F = 2.0f * std::sin (3.14159265f * c / 3.0f);
        const float qMax = std::min (2.0f, 2.0f / F - 0.6f * F);
        const float r = std::clamp (this->parameters[1], 0.0f, 1.0f);
        this->cutoffTarget = F;
        // Resonance 0 gives damping 2, 0.0625 gives 1 and 1 gives 0, each held at or below qMax.
        this->dampingTarget = std::min (2.0f - 2.0f * std::pow (r, 0.25f), qMax);

        switch (this->mode)
        {
            case 1: this->gainTarget = (2.0f - F) * 0.385f; break;
            case 2: this->gainTarget = (4.0f - F * F) * 0.09375f; break;
            case 3: this->gainTarget = (4.0f - F * F) * 0.0707f; break;
            default: this->gainTarget = this->gain = 0.33333334f; break;
        }

        this->stale = false;
        if (this->snap)
        {
            this->cutoff = this->cutoffTarget;
            this->damping = this->dampingTarget;
            this->gain = this->gainTarget;
            this->snap = false;
        }
        if constexpr (twoStages)
        {
            // The second stage ignores the resonance and takes the highest damping F allows.
            this->damping2Target = std::min (2.0f, 2.0f / F - 0.6f * F);
            if (snapping)
                this->damping2 = this->damping2Target;
        }
    }

    void processChannel (const float* input, float* output, std::size_t count) override
    {
        // A tiny offset on the states keeps them from decaying into slow denormal numbers; it is
        // taken off again after the loop.
        constexpr float offset = 1e-20f;
        if (count == 0)
            return;
        if (this->stale)
            updateCoefficients();

        float d2 = 0.0f;
        if constexpr (twoStages)
            this->damping2 += (this->damping2Target - this->damping2) * this->parameters[5];
        const auto w = this->glideAndGuard (twoStages);
        if constexpr (twoStages)
        {
            // The clamp bounds infinities but lets NaN through, which the check below replaces
            // with a fresh value.
            d2 = std::clamp (this->damping2, -1.0f, 2.0f);
            if (! std::isfinite (d2))
            {
                const float F = this->cutoffTarget;
                d2 = this->damping2Target = this->damping2 = std::min (2.0f, 2.0f / F - 0.6f * F);
            }
        }

        const float level = this->parameters[2], m = this->modulationDepth;
        float b = this->band + offset, l = this->low + offset, b2 = 0.0f, l2 = 0.0f, fn = w.f;
        if constexpr (twoStages)
        {
            b2 = this->band2 + offset;
            l2 = this->low2 + offset;
        }

        // Turns the run-time mode into a compile-time constant, so the output is chosen once per
        // block and not at every step.
        withTap (this->mode, [&] (auto tap) {
            constexpr int kind = decltype (tap)::value;
            for (std::size_t i = 0; i < count; ++i)
            {
                const float s = level * input[i];
                // The level-scaled input shifts the cutoff in proportion: w.f = 0.2, s = 0.5 and m
                // = 1 give 0.3. The clamp keeps it within 0 to 1.
                fn = m == 0.0f ? w.f : std::clamp (w.f + s * m * w.f, 0.0f, 1.0f);
                const float s1 = formerSvfThreeSteps<kind> (s * w.g, fn, w.d, b, l);
                if constexpr (twoStages)
                    output[i] = formerSvfThreeSteps<kind> (s1 * w.g, fn, d2, b2, l2);
                else
                    output[i] = s1;
            }
        });

        this->band = b - offset;
        this->low = l - offset;
        if constexpr (twoStages)
        {
            this->band2 = b2 - offset;
            this->low2 = l2 - offset;
            this->damping2 = d2;
        }
        this->storeCurrent (w, fn, count);

        if constexpr (twoStages)
        {
            // Without the reset a non-finite state would carry over into later blocks; this block
            // is replaced by silence.
            if (! std::isfinite (l2))
            {
                this->reset();
                std::fill (output, output + count, 0.0f);
            }
        }
        else if (! std::isfinite (l))
        {
            this->band = this->low = 0.0f;
        }
    }

private:
    static constexpr bool twoStages = std::is_same_v<Base, StateVariableFilterOversample24>;
};

} // namespace Morvex::reference
