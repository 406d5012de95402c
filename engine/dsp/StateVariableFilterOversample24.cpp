/*
 * Extends the one-stage filter with a second pair of integrators and a second damping, which
 * glides at the same rate as the first. The base class glides and guards the shared cutoff, first
 * damping and gain, and this code adds the second stage's values to the block before the loop and
 * takes them back afterwards.
 */
#include "engine/dsp/StateVariableFilterOversample24.h"

#include "engine/NanReporter.h"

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

constexpr float offset = StateVariableFilterOversample::denormalOffset;

} // namespace

void StateVariableFilterOversample24::reset()
{
    StateVariableFilterOversample::reset();
    band2 = low2 = 0.0f;
}

void StateVariableFilterOversample24::updateCoefficients()
{
    // Read before the base call, which clears snap.
    const bool snapping = snap;
    StateVariableFilterOversample::updateCoefficients();
    damping2Target = dampingLimit;
    if (snapping)
        damping2 = damping2Target;
}

Morvex::SvfBlock<float> StateVariableFilterOversample24::beginBlock()
{
    if (stale)
        updateCoefficients();

    // Must follow the update above, so that a pending snap has already put damping2 on its target.
    damping2 += (damping2Target - damping2) * parameters[5];
    auto block = blockFrom (glideAndGuard (true));
    float d2 = std::clamp (damping2, -1.0f, 2.0f);
    if (! std::isfinite (d2))
    {
        resonance2Site.reportNan();
        const float F = cutoffTarget;
        // The same limit as in the base's updateCoefficients, taken after glideAndGuard has had
        // the chance to repair cutoffTarget.
        d2 = damping2Target = damping2 = std::min (2.0f, 2.0f / F - 0.6f * F);
    }

    block.d2 = d2;
    block.band2 = band2 + offset;
    block.low2 = low2 + offset;
    return block;
}

void StateVariableFilterOversample24::endBlock (const Morvex::SvfBlock<float>& block, float* output, std::size_t count)
{
    band = block.band - offset;
    low = block.low - offset;
    band2 = block.band2 - offset;
    low2 = block.low2 - offset;
    damping2 = block.d2;
    storeCurrent ({ block.f, block.d, block.g }, block.fn, count);

    if (! std::isfinite (block.low2))
    {
        reporter().reportNan();
        // Clears all four integrators and, through stale and snap, starts the next block at the
        // targets.
        reset();
        std::fill (output, output + count, 0.0f);
    }
}

void StateVariableFilterOversample24::processChannel (const float* input, float* output, std::size_t count)
{
    if (count == 0)
        return;

    // Qualified: this form's own begin and end, without a virtual dispatch.
    auto block = StateVariableFilterOversample24::beginBlock();
    runSamples<true> (block, input, output, count);
    StateVariableFilterOversample24::endBlock (block, output, count);
}
