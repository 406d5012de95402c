/*
 * Runs a state-variable filter block by block: begin recomputes the targets if they are stale,
 * glides once towards them and guards the result, the sample loop works on a copy of the values,
 * and end writes the state back. A reset or note-on clears the integrators and makes the next
 * block start at its targets. The lanes kernel uses the same begin and end through the virtual
 * pair, so both paths share their state handling.
 */
#include "engine/dsp/StateVariableFilterOversample.h"

#include "engine/NanReporter.h"

#include "engine/dsp/DspMath.h"
#include "engine/dsp/FastTrig.h"

#include <algorithm>
#include <cmath>

namespace
{

Morvex::NanReporter reporterSite ("SFilter12"); // built as the module loads, never on the audio path
Morvex::NanReporter cutoffSite ("SFilter Cutoff"); // the glided coefficients turned non-finite
Morvex::NanReporter resonanceSite ("SFilter Resonance");

Morvex::NanReporter& reporter()
{
    return reporterSite;
}

constexpr float offset = StateVariableFilterOversample::denormalOffset;

} // namespace

StateVariableFilterOversample::StateVariableFilterOversample()
{
    setNumParameters (6);
    parameters[0] = 0.5f;
    parameters[2] = 1.0f;
    parameters[5] = 0.02f;
}

void StateVariableFilterOversample::reset()
{
    // snap makes the next updateCoefficients jump to the targets, and stale is what gets it called
    // at the next block.
    stale = snap = true;
    band = low = 0.0f;
}

float StateVariableFilterOversample::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    // The share of the remaining distance covered by each block's glide step; a duration of 0.0001
    // gives 1 - exp (-1.257) = 0.715.
    parameters[5] = std::min (1.0f - std::exp (-12566.371f * duration), 1.0f);
    return duration;
}

void StateVariableFilterOversample::setParameter (int index, float value)
{
    // An unchanged value costs no recomputation. NaN never compares equal, so it always gets to
    // the check below and becomes 0.
    if (value == parameters[(std::uint64_t) index])
        return;
    if (! std::isfinite (value))
        value = 0.0f;
    parameters[(std::uint64_t) index] = Morvex::routeVoiceFilterParameter (index, value, mode, modulationDepth, stale);
}

void StateVariableFilterOversample::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    reset();
}

void StateVariableFilterOversample::updateCoefficients()
{
    const float c = std::clamp (parameters[0], 0.0f, 0.5f);
    // The stage runs three times per sample, hence the division by 3: c = 0.5 gives 2 sin (pi / 6)
    // = 1, the top of the range.
    const float F = 2.0f * Morvex::FastTrig::sine (3.14159265f * c / 3.0f);
    // At F = 1 the limit is 2 - 0.6 = 1.4; for F = 0 the quotient is infinite and min picks 2.
    const float qMax = std::min (2.0f, 2.0f / F - 0.6f * F);
    const float r = std::clamp (parameters[1], 0.0f, 1.0f);
    cutoffTarget = F;
    dampingLimit = qMax;
    // Resonance 0 asks for damping 2, 0.0625 for 2 - 2 * 0.5 = 1, and 1 for none at all.
    dampingTarget = std::min (2.0f - 2.0f * std::sqrt (std::sqrt (r)), qMax); // r^(1/4)

    switch (mode)
    {
        case 1: gainTarget = (2.0f - F) * 0.385f; break;
        case 2: gainTarget = (4.0f - F * F) * 0.09375f; break;
        case 3: gainTarget = (4.0f - F * F) * 0.0707f; break;
        // The low-pass also writes gain itself, so it does not glide there from another mode's
        // gain.
        default: gainTarget = gain = 0.33333334f; break;
    }

    stale = false;
    if (snap)
    {
        cutoff = cutoffTarget;
        damping = dampingTarget;
        gain = gainTarget;
        snap = false;
    }
}

void StateVariableFilterOversample::repairGuards (Working& w, bool secondStage)
{
    // std::clamp has already turned infinities into range ends, so what arrives here is NaN. The
    // target is replaced too, or the next glide step would bring the NaN back.
    if (! std::isfinite (w.f))
    {
        cutoffSite.reportNan();
        w.f = parameters[0] > 0.5f ? 1.0f : 0.0f;
        cutoffTarget = w.f;
        if (secondStage)
            cutoff = w.f;
    }
    if (! std::isfinite (w.d))
    {
        resonanceSite.reportNan();
        w.d = parameters[1] > 0.5f ? -1.0f : 2.0f;
        dampingTarget = w.d;
        if (secondStage)
            damping = w.d;
    }
    if (! std::isfinite (w.g))
        w.g = gain = 0.0f;
}

void StateVariableFilterOversample::storeCurrent (const Working& w, float lastModulatedCutoff, std::size_t count) noexcept
{
    gain = w.g;
    damping = w.d;
    // With a positive depth the next glide starts from fn as the sample loop left it, otherwise
    // from the clamped cutoff.
    cutoff = (modulationDepth > 0.0f && count > 0) ? lastModulatedCutoff : w.f;
}

inline Morvex::SvfBlock<float> StateVariableFilterOversample::beginOneStage()
{
    if (stale)
        updateCoefficients();

    return blockFrom (glideAndGuard (false));
}

inline void StateVariableFilterOversample::endOneStage (const Morvex::SvfBlock<float>& block, std::size_t count)
{
    // blockFrom added the offset; taking it off again keeps it from piling up block after block.
    band = block.band - offset;
    low = block.low - offset;
    storeCurrent ({ block.f, block.d, block.g }, block.fn, count);

    if (! std::isfinite (block.low))
    {
        reporter().reportNan();
        band = low = 0.0f; // a non-finite value would otherwise stay in the integrators for good
    }
}

Morvex::SvfBlock<float> StateVariableFilterOversample::beginBlock()
{
    return beginOneStage();
}

void StateVariableFilterOversample::endBlock (const Morvex::SvfBlock<float>& block, float*, std::size_t count)
{
    endOneStage (block, count);
}

void StateVariableFilterOversample::processChannel (const float* input, float* output, std::size_t count)
{
    if (count == 0)
        return;

    auto block = beginOneStage();
    runSamples<false> (block, input, output, count);
    endOneStage (block, count);
}

std::complex<float> StateVariableFilterOversample::getResponse (float x)
{
    const float w = std::clamp (2.0f * 3.14159265f * x, 0.0f, 3.14159265f);
    const std::complex<float> z = std::polar (1.0f, -w);
    // Uses the targets as last computed, without the glide and without refreshing stale ones. At x
    // = 0, z is 1 and the quotient becomes F * F / (F * F) = 1 for any F above 0.
    const float F = cutoffTarget, q = dampingTarget;
    return F * F * z / (1.0f - (2.0f - F * q - F * F) * z + (1.0f - F * q) * z * z);
}
