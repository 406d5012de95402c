#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brackvane_utilities
{

/** The perceived brightness sqrt (0.241 r^2 + 0.691 g^2 + 0.068 b^2) of the colour's red, green
    and blue (0..1; its alpha plays no part). */
float getPerceivedBrightness (juce::Colour colour);

/** Black or white, whichever reads better on `background`, with the given alpha.

    By the background's perceived brightness: opaque black from 0.6 up, else opaque white. The
    alpha byte is round (alpha x 255), ties to even; 0 at or below 0, 255 at or above 1.
*/
juce::Colour getContrastingColour (juce::Colour background, float alpha);

/** Draws a grid over `area` in the current colour: the outline plus `columns` inner vertical and
    `rows` inner horizontal lines, evenly spaced, each `thickness` wide and centred on its
    position. Nothing is drawn for a thickness that is not positive, nor lines whose length
    (area size plus thickness) is not positive. */
void drawGridLines (juce::Graphics& g, juce::Rectangle<float> area, int columns, int rows, float thickness);

/** Sets the colour and fills the rectangle with it. */
void fillRectangleWithColour (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour);

} // namespace brackvane_utilities
