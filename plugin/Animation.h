#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

namespace Morvex
{

/** Layer animations of the ring control: each turns a paint's context into the transform of one
    artwork layer. The ring control builds one Context per layer at every paint, calls the layer's
    function and skips a layer whose transform has a zero determinant; its timer lives with it.

    Shared terms for a context: scale s = xValue + yValue; centre c = the area's centre; direction
    d = -1 when the area's x is exactly -1, else +1; phase = ((time - startTime) % period) / period,
    the remainder taking the sign of the dividend (negative before startTime). All arithmetic is
    single precision.
*/
namespace Animation
{
    /** Timing of a time-driven animation, copied into the function built from it. */
    struct Setup
    {
        std::int64_t startTime = 0; // milliseconds: origin of the oscillation
        std::int64_t period = 1000; // milliseconds per cycle; 0 or less reads as 1
        float minAngle = 0.0f;      // radians
        float maxAngle = 0.0f;      // radians
        bool enabled = false;       // whether the time-driven movement is used at all
    };

    /** What a layer is drawn with at one paint. */
    struct Context
    {
        std::int64_t time = 0;                              // millisecond counter
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f; // the ring's square area
        float xValue = 0.0f, yValue = 0.0f;                 // XY pad position (0..1) after the layer's skew
        bool animating = false;                             // the ring control's animation switch
    };

    using Function = std::function<juce::AffineTransform (const Context&)>;

    /** The setup's phase at a time, in [0, 1) from startTime on and in (-1, 0] before it. */
    float getPhase (const Setup& setup, std::int64_t time) noexcept;

    /** The identity, always. */
    Function getNoAnimation();

    /** Scale s about the centre; while enabled and animating, first a rotation about the centre
        swinging between the two angles once per period. */
    Function getRotationAroundCentre (const Setup& setup);

    /** Scale s about the centre; while enabled and animating, first a steady turn from minAngle to
        maxAngle (backwards when not `forwards`) that restarts every period. */
    Function getContinuousRotationAroundCentre (const Setup& setup, bool forwards);

    /** The identity for s <= 0.15; otherwise a rotation about the centre by (1 - s) 0.8 d (plus the
        swing while enabled and animating), then scale s towards a point left of and below the
        centre. */
    Function getBonzaiAnimation (const Setup& setup);

    /** As getBonzaiAnimation with the threshold 0.4, the base angle negated and the point right
        of and above the centre. */
    Function getBonzaiBirdAnimation (const Setup& setup);

    /** All zeros (the layer is skipped) when s is exactly 0; otherwise a translation by (t, d t),
        t = (1 - s) min (width, height) 80 / 300, negated when `reversed`. Ignores the timing. */
    Function getCircuitAnimation (const Setup& setup, bool reversed);
}

} // namespace Morvex
