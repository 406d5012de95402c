/*
 * Chooses black or white against a background by weighted brightness, and paints grids and plain
 * rectangles; a grid is gathered as a list of thin rectangles and filled in one call.
 */
#include "GraphicsHelpers.h"

#include <algorithm>
#include <cmath>

namespace brackvane_utilities
{

float getPerceivedBrightness (juce::Colour colour)
{
    const auto r = colour.getFloatRed(), g = colour.getFloatGreen(), b = colour.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}

juce::Colour getContrastingColour (juce::Colour background, float alpha)
{
    const auto brightness = getPerceivedBrightness (background);

    // The negated test also sends a NaN alpha to 0. An alpha of 0.5 gives 127.5, which rounds to
    // 128.
    const juce::uint8 alphaByte = ! (alpha > 0.0f) ? 0
                                : alpha >= 1.0f    ? 255
                                                   : (juce::uint8) juce::roundToInt (alpha * 255.0f);

    // Pure red, at about 0.49, gets white; pure green, at about 0.83, gets black.
    return (brightness >= 0.6f ? juce::Colours::black : juce::Colours::white).withAlpha (alphaByte);
}

void drawGridLines (juce::Graphics& g, juce::Rectangle<float> area, int columns, int rows, float thickness)
{
    if (! (thickness > 0.0f))
        return;

    columns = std::max (columns, 0); // a negative count would divide by zero
    rows = std::max (rows, 0);

    const auto half = thickness / 2.0f;
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    juce::RectangleList<float> lines;

    // Lines overshoot the area by half a thickness, which fills the corners. With x = 0, w = 100,
    // one column and thickness 2 they start at -1, 49 and 99.
    if (h + thickness > 0.0f)
        for (int i = 0; i <= columns + 1; ++i)
            lines.addWithoutMerging ({ x + (float) i * w / (float) (columns + 1) - half, y - half, thickness, h + thickness });

    if (w + thickness > 0.0f)
        for (int j = 0; j <= rows + 1; ++j)
            lines.addWithoutMerging ({ x - half, y + (float) j * h / (float) (rows + 1) - half, w + thickness, thickness });

    g.fillRectList (lines);
}

void fillRectangleWithColour (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRect (area);
}

} // namespace brackvane_utilities
