/*
 * Limits a signal to bounds derived from a drive amount, bends it with a polynomial law and scales
 * it by a make-up gain. A new drive amount only moves the ramp's target; processChannel turns the
 * amount into bounds and gain. Parameters 2 to 4 carry these between blocks: the still path reads
 * them back, so the jump and each moving block must leave them current.
 */
#include "engine/dsp/PolynomialDrive.h"

#include "engine/DriveShapers.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

template <typename Law>
PolynomialDrive<Law>::PolynomialDrive()
{
    setNumParameters (6);
    parameters[1] = toValue (1, 1.0f);
}

template <typename Law>
float PolynomialDrive<Law>::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    amount.setUnitRampTime (newSampleRate, 0.0390625f);
    snap = true;
    return duration;
}

template <typename Law>
float PolynomialDrive<Law>::toValue (int index, float x) const
{
    const float c = std::clamp (x, 0.0f, 1.0f);
    // The cube gives fine control at low drive: x = 0.5 maps to 256 * 0.125 = 32.
    return index == 0 ? 256.0f * c * c * c : c;
}

template <typename Law>
void PolynomialDrive<Law>::setParameter (int index, float value)
{
    if (parameters[(std::uint64_t) index] == value)
        return;
    parameters[(std::uint64_t) index] = value;
    // A new ratio rescales the stored lower bound at once, while a new amount reaches the bounds
    // only in processChannel.
    if (index == 0)
        amount.setTarget (value);
    else if (index == 1)
        parameters[2] = -parameters[3] * parameters[1];
}

template <typename Law>
void PolynomialDrive<Law>::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    snap = true;
}

template <typename Law>
void PolynomialDrive<Law>::storeBounds (float a) noexcept
{
    const float upper = Law::upper (a);
    parameters[3] = upper;
    parameters[2] = -upper * parameters[1];
    parameters[4] = Law::makeUp (a);
}

template <typename Law>
void PolynomialDrive<Law>::processChannel (const float* input, float* output, std::size_t count)
{
    if (count == 0)
        return;
    if (snap)
    {
        amount.jumpToTarget();
        storeBounds (amount.target);
        snap = false;
    }

    if (amount.moving)
    {
        const float r = parameters[1];
        float a = 0.0f, upper = 0.0f, lower = 0.0f, makeUp = 0.0f;
        for (std::size_t i = 0; i < count; ++i)
        {
            a = amount.next();
            upper = Law::upper (a);
            lower = -upper * r;
            makeUp = Law::makeUp (a);
            const float x = input[i];
            // With this argument order of std::min a NaN input fails both comparisons and becomes
            // upper.
            const float h = x < lower ? lower : std::min (upper, x);
            output[i] = Law::shape (h, a) * makeUp;
        }
        // The last step's values are what the next block uses if the ramp has ended.
        parameters[3] = upper;
        parameters[2] = lower;
        parameters[4] = makeUp;
    }
    else
    {
        Law::shapeBlock (input, output, amount.target, parameters[2], parameters[3], parameters[4], count);
    }
    parameters[5] = output[count - 1];
}

/** The quadratic law: y = (h - a h |h|) m. */
struct QuadraticLaw
{
    // The bound is the parabola's peak at 1 / (2a); 1 / (2 * 0.005) = 100, so it meets the fixed
    // limit without a jump. For a = 2 it is 0.25, where h - a h^2 = 0.125, and the make-up gain of
    // 8 brings that to 1.
    static float upper (float a) noexcept { return a < 0.005f ? 100.0f : 1.0f / (2.0f * a); }
    static float makeUp (float a) noexcept { return a > 0.5f ? 4.0f * a : 2.0f * a + 1.0f; }
    static float shape (float h, float a) noexcept { return h - std::abs (h) * (h * a); }
    static void shapeBlock (const float* in, float* out, float a, float lower, float upper, float makeUp, std::size_t n) noexcept
    {
        applyQuadraticDrive (in, out, a, lower, upper, makeUp, n);
    }
};

/** The cubic law: y = (h - a h^3) m. */
struct CubicLaw
{
    static float upper (float a) noexcept { return cubicDriveClipLevel (a); }
    static float makeUp (float a) noexcept { return cubicDriveOutputGain (a); }
    static float shape (float h, float a) noexcept { return h - h * a * h * h; }
    static void shapeBlock (const float* in, float* out, float a, float lower, float upper, float makeUp, std::size_t n) noexcept
    {
        applyCubicDrive (in, out, a, lower, upper, makeUp, n);
    }
};

// The member bodies live in this source, so another law needs its own instantiation here.
template class PolynomialDrive<QuadraticLaw>;
template class PolynomialDrive<CubicLaw>;

} // namespace Morvex
