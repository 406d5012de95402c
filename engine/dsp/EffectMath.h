#pragma once

#include "engine/PanLaw.h"
#include "engine/SmoothValueBase.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace Morvex
{

/** Small pieces of arithmetic that the modulation, delay and reverb effects share. */
namespace EffectMath
{

/** A normalised control clamped to 0..1; NaN and infinities give 0. */
inline float unitControl (float x) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

/** A value clamped to lo..hi; NaN and infinities give lo. For set-up code that must stay finite
    whatever raw value a caller stored. */
inline float finiteClamp (float x, float lo, float hi) noexcept
{
    if (! std::isfinite (x))
        return lo;
    return x < lo ? lo : (x > hi ? hi : x);
}

/** A value clamped to -1..1; NaN and infinities give 0. */
inline float bipolarControl (float x) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;
    return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
}

/** The feedback control curve: t = 2x - 1 in -1..1, bent so that the ends are flat:
    1 - (1 - t)^2 for t >= 0, (t + 1)^2 - 1 below. NaN and infinities give 0. */
inline float feedbackControl (float x) noexcept
{
    const float t = finiteClamp (2.0f * x - 1.0f, -1.0f, 1.0f);
    return t >= 0.0f ? 1.0f - (1.0f - t) * (1.0f - t) : (t + 1.0f) * (t + 1.0f) - 1.0f;
}

/** Sets a pair of wet-gain smoothers to the panned wet amount. Mix and pan are clamped to 0..1
    and non-finite values count as 0, so a stored NaN cannot stick in the smoothers. */
inline void setPannedWet (SmoothValueBase& left, SmoothValueBase& right, float mix, float pan)
{
    const auto gains = panGains (finiteClamp (pan, 0.0f, 1.0f), finiteClamp (mix, 0.0f, 1.0f));
    left.setTarget (gains.left);
    right.setTarget (gains.right);
}

/** A sine-like parabola for a phase p in -1..1 (0 at 0 and +-1, +-1 at +-0.5). */
inline float parabolicSine (float p) noexcept
{
    return p * (4.0f - 4.0f * std::abs (p));
}

/** True when the product of the last left and right output samples is NaN or infinite (a
    non-finite sample in either channel, or an overflow of the product). */
inline bool lastProductIsNonFinite (float* const* outputs, std::size_t count) noexcept
{
    return count > 0 && ! std::isfinite (outputs[0][count - 1] * outputs[1][count - 1]);
}

/** Fills both channels of a stereo block with zeros. */
inline void silenceStereo (float* const* outputs, std::size_t count) noexcept
{
    std::memset (outputs[0], 0, count * sizeof (float));
    std::memset (outputs[1], 0, count * sizeof (float));
}

/** The guard after an effect's stereo block: when the last left and right samples multiply to
    a non-finite value, the effect is reset (its `reset`) and the block silenced, so a blown-up
    state cannot keep sounding. */
template <typename Effect>
void restartIfNonFinite (Effect& effect, float* const* outputs, std::size_t count)
{
    if (lastProductIsNonFinite (outputs, count))
    {
        effect.reset();
        silenceStereo (outputs, count);
    }
}

} // namespace EffectMath

} // namespace Morvex
