#include "engine/dsp/StateVariableFilterOversample24.h"

#include "engine/NanReporter.h"
#include "engine/dsp/SvfStage.h"

#include <algorithm>
#include <cmath>

namespace
{

Morvex::NanReporter reporterSite ("SFilter24"); // built as the module loads, never on the audio path
Morvex::NanReporter resonance2Site ("SFilter Resonance2"); // the second stage's glided damping

Morvex::NanReporter& reporter()
{
    return reporterSite;
}

constexpr float offset = 1e-20f;

} // namespace

void StateVariableFilterOversample24::reset()
{
    StateVariableFilterOversample::reset();
    band2 = low2 = 0.0f;
}

void StateVariableFilterOversample24::updateCoefficients()
{
    const bool snapping = snap;
    StateVariableFilterOversample::updateCoefficients();
    const float F = cutoffTarget;
    damping2Target = std::min (2.0f, 2.0f / F - 0.6f * F);
    if (snapping)
        damping2 = damping2Target;
}

void StateVariableFilterOversample24::processChannel (const float* input, float* output, std::size_t count)
{
    if (count == 0)
        return;
    if (stale)
        updateCoefficients();

    damping2 += (damping2Target - damping2) * parameters[5];
    const Working w = glideAndGuard (true);
    float d2 = std::clamp (damping2, -1.0f, 2.0f);
    if (! std::isfinite (d2))
    {
        resonance2Site.reportNan();
        const float F = cutoffTarget;
        d2 = damping2Target = damping2 = std::min (2.0f, 2.0f / F - 0.6f * F);
    }

    const float level = parameters[2], m = modulationDepth;
    float b = band + offset, l = low + offset, b2 = band2 + offset, l2 = low2 + offset, fn = w.f;

    Morvex::withTapAndModulation (mode, m != 0.0f, [&] (auto tap, auto modulated) {
        constexpr int kind = decltype (tap)::value;
        for (std::size_t i = 0; i < count; ++i)
        {
            const float s = level * input[i];
            if constexpr (modulated)
                fn = std::clamp (w.f + s * m * w.f, 0.0f, 1.0f);
            const float s1 = Morvex::svfThreeSteps<kind> (s * w.g, fn, w.d, b, l);
            output[i] = Morvex::svfThreeSteps<kind> (s1 * w.g, fn, d2, b2, l2);
        }
    });

    band = b - offset;
    low = l - offset;
    band2 = b2 - offset;
    low2 = l2 - offset;
    damping2 = d2;
    storeCurrent (w, fn, count);

    if (! std::isfinite (l2))
    {
        reporter().reportNan();
        reset();
        std::fill (output, output + count, 0.0f);
    }
}
