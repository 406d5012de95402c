/*
 * Builds the functions that place artwork layers at each paint. Each factory captures its settings
 * by value, and the function it returns works out a matrix from the Context alone, so no state is
 * kept between paints. Time-driven movement takes its phase from getPhase, turns it into an angle
 * and passes that to rotateThenScale; without movement, the layer's scale and direction alone
 * decide the result.
 */
#include "plugin/Animation.h"

#include <algorithm>
#include <cmath>

namespace Morvex::Animation
{

namespace
{
    constexpr float pi = 3.1415927f;

    float scaleOf (const Context& c) noexcept { return c.xValue + c.yValue; }
    float directionOf (const Context& c) noexcept { return c.x == -1.0f ? -1.0f : 1.0f; }
    float centreX (const Context& c) noexcept { return c.x + c.width / 2.0f; }
    float centreY (const Context& c) noexcept { return c.y + c.height / 2.0f; }

    /** Rotation by a about (cx, cy), then scaling by s about (px, py). */
    juce::AffineTransform rotateThenScale (float a, float cx, float cy, float s, float px, float py) noexcept
    {
        const float cosA = std::cos (a), sinA = std::sin (a);
        // Each offset keeps a point fixed: the first part holds (cx, cy) during the rotation, the
        // (1 - s) part holds (px, py) during the scaling. With a = 0, s = 0.5 and px = 100, x
        // becomes 0.5 x + 50, which leaves 100 in place.
        return { s * cosA, -s * sinA, s * (cx - cx * cosA + cy * sinA) + (1.0f - s) * px,
                 s * sinA,  s * cosA, s * (cy - cx * sinA - cy * cosA) + (1.0f - s) * py };
    }

    juce::AffineTransform scaleAboutCentre (const Context& c) noexcept
    {
        const float s = scaleOf (c);
        // At s = 0 the determinant is zero, so the ring control skips the layer.
        return { s, 0.0f, (1.0f - s) * centreX (c), 0.0f, s, (1.0f - s) * centreY (c) };
    }

    bool isMoving (const Setup& setup, const Context& c) noexcept { return setup.enabled && c.animating; }

    /** d ((sin (2 pi phase) 0.5 + 0.5) (max - min) + min): a swing between the two angles. */
    float swingAngle (const Setup& setup, const Context& c) noexcept
    {
        // Maps the sine to 0..1: phase 0 gives the middle angle, 0.25 maxAngle and 0.75 minAngle.
        const float wave = std::sin (2.0f * pi * getPhase (setup, c.time)) * 0.5f + 0.5f;
        return directionOf (c) * (wave * (setup.maxAngle - setup.minAngle) + setup.minAngle);
    }

    /** The bonsai layers: identity up to the threshold, else rotation about the centre by the
        base angle (plus the swing) and scaling towards the pivot, whose offsets from the centre
        are given for d = +1. */
    Function bonzai (const Setup& setup, float threshold, float baseAngleFactor, float pivotDx, float pivotDy)
    {
        return [setup, threshold, baseAngleFactor, pivotDx, pivotDy] (const Context& c)
        {
            const float s = scaleOf (c);

            if (s <= threshold)
                return juce::AffineTransform();

            const float d = directionOf (c);
            // The tilt fades to zero at s = 1 and changes sign beyond it; s = 0.5 with factor 0.8
            // and d = 1 gives 0.4 radians.
            const float base = (1.0f - s) * baseAngleFactor * d;
            const float a = isMoving (setup, c) ? swingAngle (setup, c) + base : base;
            const float cx = centreX (c), cy = centreY (c);
            // The direction flips only the vertical pivot offset; the horizontal one stays on its
            // side.
            return rotateThenScale (a, cx, cy, s, cx + pivotDx * c.width, cy + d * pivotDy * c.height);
        };
    }
}

float getPhase (const Setup& setup, std::int64_t time) noexcept
{
    // A period of 0 would divide by zero and a negative one flip the phase: both read as 1 ms.
    const std::int64_t period = std::max<std::int64_t> (setup.period, 1);
    // The remainder is taken in integers, since a large millisecond count would lose precision as
    // a float. Start 1000, period 400 and time 1900 give 100 / 400 = 0.25.
    return (float) ((time - setup.startTime) % period) / (float) period;
}

Function getNoAnimation()
{
    return [] (const Context&) { return juce::AffineTransform(); };
}

Function getRotationAroundCentre (const Setup& setup)
{
    return [setup] (const Context& c)
    {
        if (! isMoving (setup, c))
            return scaleAboutCentre (c);

        const float cx = centreX (c), cy = centreY (c);
        return rotateThenScale (swingAngle (setup, c), cx, cy, scaleOf (c), cx, cy);
    };
}

Function getContinuousRotationAroundCentre (const Setup& setup, bool forwards)
{
    return [setup, forwards] (const Context& c)
    {
        if (! isMoving (setup, c))
            return scaleAboutCentre (c);

        const float phase = getPhase (setup, c.time);
        // For angles 0 to 2 at phase 0.25, the turn is 0.5 forwards and 1.5 backwards. The restart
        // shows as a jump unless the angles differ by whole turns.
        const float f = forwards ? phase : 1.0f - phase;
        const float a = directionOf (c) * ((setup.maxAngle - setup.minAngle) * f + setup.minAngle);
        const float cx = centreX (c), cy = centreY (c);
        return rotateThenScale (a, cx, cy, scaleOf (c), cx, cy);
    };
}

Function getBonzaiAnimation (const Setup& setup)
{
    return bonzai (setup, 0.15f, 0.8f, -0.25f, 125.0f / 300.0f);
}

Function getBonzaiBirdAnimation (const Setup& setup)
{
    // Only the base angle is negated: the swing keeps the sign it has in getBonzaiAnimation.
    return bonzai (setup, 0.4f, -0.8f, 0.25f, -125.0f / 300.0f);
}

Function getCircuitAnimation (const Setup&, bool reversed)
{
    return [reversed] (const Context& c)
    {
        const float s = scaleOf (c);

        // A translation alone is never singular, so without this case a layer at scale 0 would
        // still be drawn.
        if (s == 0.0f)
            return juce::AffineTransform (0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);

        // The shift shrinks to zero as s reaches 1: a 300 by 300 area at s = 0.25 gives 0.75 * 300
        // * 80 / 300 = 60.
        const float t = (reversed ? -1.0f : 1.0f) * (1.0f - s) * std::min (c.width, c.height) * 80.0f / 300.0f;
        return juce::AffineTransform::translation (t, directionOf (c) * t);
    };
}

} // namespace Morvex::Animation
