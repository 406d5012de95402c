/*
 * Turns the text tables into ready-to-draw JUCE objects at construction, and paints vertical
 * gradients separately from that icon set. Parsed paths keep their 16-unit coordinates while the
 * loudspeaker spans at most one unit, so drawing code must scale each path to its target.
 */
#include "FrameIcons.h"

#include "FrameIconData.h"

#include <cstring>

namespace brackvane::plugins
{

FrameIcons::FrameIcons()
{
    for (int i = 0; i < (int) paths.size(); ++i)
    {
        if (auto* data = frame_icon_data::pathData (i))
            paths[(size_t) i] = juce::Drawable::parseSVGPath (data);
        else
            paths[(size_t) i] = makeLoudspeaker();
    }

    for (int i = 0; i < (int) drawings.size(); ++i)
    {
        const auto* svg = frame_icon_data::drawingSvg (i);
        drawings[(size_t) i] = juce::Drawable::createFromImageData (svg, std::strlen (svg));
    }
}

juce::Path FrameIcons::makeLoudspeaker()
{
    juce::Path p;
    p.startNewSubPath (0.2f, 0.7f);
    p.lineTo (0.5f, 0.7f);
    p.lineTo (0.8f, 1.0f);
    p.lineTo (0.8f, 0.0f);
    p.lineTo (0.5f, 0.3f);
    p.lineTo (0.2f, 0.3f);
    p.closeSubPath();   // does nothing when the sub-path is already closed
    return p;
}

void drawVerticalGradient (juce::Graphics& g, juce::Colour top, juce::Colour bottom, juce::Rectangle<int> area)
{
    const juce::ColourGradient gradient (top, 0.0f, 0.0f, bottom, 0.0f, 1.0f, false);
    const int height = area.getHeight();

    for (int j = 0; j < height; ++j)
    {
        // A height of 4 gives positions 0, 0.25, 0.5 and 0.75, so the last row stops short of the
        // bottom colour. A zero height skips the loop and the division.
        g.setColour (gradient.getColourAtPosition ((double) j / (double) height));
        g.fillRect (area.getX(), area.getY() + j, area.getWidth(), 1);
    }
}

} // namespace brackvane::plugins
