#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace brackvane::plugins
{

/** The frame's shared icon set: 41 paths and 15 drawings, built once with the look-and-feels.

    Path roles by index: 0 crossing arrows, 1 cog, 2 bolt, 3 three bars, 4 and 5 circular arrows
    (anticlockwise, clockwise), 6 and 7 triangles (left, right), 8 to 10 and 13, 14 opposed
    triangles, 11 arrow onto a bar, 12 rising curve, 15 double arrow, 16 and 17 arrows, 18 power,
    19 check, 20 cross, 21 circle with a mark, 22 to 25 half to sixteenth notes, 26 bars on feet,
    27 long arrow left, 28 two circular arrows, 29 play, 30 stop, 31 record, 32 pause, 33 floppy,
    34 pencil in a circle, 35 square with a diagonal, 36 horn speaker, 37 loudspeaker, 38 check
    in a circle, 39 rounded square, 40 padlock. Drawings 0 to 2 are the light logo, knob and
    thumb, 3 to 5 the dark ones. */
class FrameIcons
{
public:
    FrameIcons();

    std::array<juce::Path, 41> paths;
    std::array<std::unique_ptr<juce::Drawable>, 15> drawings;

    /** A closed six-point loudspeaker outline in the unit square. */
    static juce::Path makeLoudspeaker();
};

/** Fills the rectangle row by row from the top colour to the bottom colour. */
void drawVerticalGradient (juce::Graphics& g, juce::Colour top, juce::Colour bottom, juce::Rectangle<int> area);

} // namespace brackvane::plugins
