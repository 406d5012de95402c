#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brackvane_utilities
{

/** The knob outlines of the Vrek look-and-feels, built in code from their geometry on first use
    and kept for the process (rebuilt should a kept path ever be empty). Each is one closed
    contour, non-zero winding; the drawing scales them into their boxes. Angles below run
    clockwise from twelve o'clock about the outline's centre. */
namespace VrekKnobOutlines
{
    /** A round cap with seven concave flutes, 360 / 7 degrees apart (22 cubic segments). */
    const juce::Path& getFlutedCap();

    /** A circle of radius 14 with 12 notches one unit deep centred at 0, 30, ... 330 degrees: outer
        corners at +-6.79 degrees, floor corners on radius 13 at +-6.15 degrees. */
    const juce::Path& getNotchedRimLarge();

    /** As the large rim at radius 12, floors on radius 11, corners at +-5.41 and +-4.53 degrees. */
    const juce::Path& getNotchedRimSmall();

    /** A ten-tooth gear: tooth tops between corners on radius 13.14 at +-8.37 degrees about 18, 54,
        ... 342 degrees; roots between corners on radius 10.99 at +-4.38 degrees about 0, 36, ...
        324 degrees; straight flanks. */
    const juce::Path& getGearCap();

    /** A notched circle: `notches` notches evenly spaced from 0 degrees, each with outer corners on
        `outerRadius` at +-outerHalfAngle and floor corners on `innerRadius` at +-innerHalfAngle
        (degrees); arcs as cubic segments. */
    juce::Path makeNotchedRim (int notches, float outerRadius, float innerRadius, float outerHalfAngle, float innerHalfAngle);

    /** A gear of straight chords and flanks with `teeth` teeth (see getGearCap for the angles). */
    juce::Path makeGear (int teeth, float tipRadius, float tipHalfAngle, float rootRadius, float rootHalfAngle);
} // namespace VrekKnobOutlines

} // namespace brackvane_utilities
