#pragma once

#include "engine/dsp/PitchLaw.h"

namespace Morvex
{

/** One block of the ladder filter without FM as its sample loop sees it: the per-block factors
    and the stage states. T is float, or a type of several lanes (one filter each) with the same
    operations in the same order, so a lane rounds exactly as the scalar filter does. */
template <typename T>
struct LadderBlock
{
    T level, p, k;           // input level; the stages' coefficients
    T inputGain, l;          // 1 + feedback share of the input; resonance gain
    T f1, f2, f3, f4;        // how the last output reaches each stage within one sample
    T xp, y1, y2, y3, y4;    // the previous input with feedback, the four stage outputs
};

/** The last stage's clipper: +-1 beyond +-1.5, else x - 0.148147 x^3 (a NaN passes). */
inline float ladderClip (float x) noexcept
{
    return x > 1.5f ? 1.0f : (x < -1.5f ? -1.0f : x - 0.148147f * x * x * x);
}

/** One input sample through the ladder of `block`; answers the output of stage `stage` (0..3).

    Every stage is written as its part without the last output minus that output times a
    per-block factor: the loop the last stage carries from sample to sample is one
    multiply-subtract and the clipper; the stages' own chain runs beside it. Stage states below
    about 2^-119 are flushed, so a decay ends in zeros, not denormals. */
template <int stage, typename T>
inline T ladderSample (T x, LadderBlock<T>& b) noexcept
{
    const T u = (b.level * x) * b.inputGain;
    const T c1 = b.p * u + (b.p * b.xp - b.k * b.y1);
    const T c2 = b.p * c1 + (b.p * b.y1 - b.k * b.y2);
    const T c3 = b.p * c2 + (b.p * b.y2 - b.k * b.y3);
    const T c4 = b.p * c3 + b.p * b.y3;
    const T n1 = flushTiny (c1 - b.f1 * b.y4);
    const T n2 = flushTiny (c2 - b.f2 * b.y4);
    const T n3 = flushTiny (c3 - b.f3 * b.y4);
    const T n4 = c4 - b.f4 * b.y4;
    b.xp = u - b.l * b.y4;
    b.y1 = n1;
    b.y2 = n2;
    b.y3 = n3;
    b.y4 = flushTiny (ladderClip (n4));

    if constexpr (stage == 0) return b.y1;
    else if constexpr (stage == 1) return b.y2;
    else if constexpr (stage == 2) return b.y3;
    else return b.y4;
}

} // namespace Morvex
