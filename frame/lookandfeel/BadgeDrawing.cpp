/*
 * Fills the shared icon paths and parses the badge drawing once, at construction. The paths use
 * small fixed coordinates between 2 and 14, so whoever draws them has to scale them.
 */
#include "BadgeDrawing.h"

#include "FrameIconData.h"
#include "PluginLookAndFeel.h"

#include <cstring>

namespace brackvane::plugins
{

namespace
{
juce::Path roundedTriangle (juce::Point<float> tip, juce::Point<float> a, juce::Point<float> b)
{
    juce::Path p;
    p.addTriangle (tip, a, b);
    // Rounding returns a new path, so the sharp triangle is only a local step.
    return p.createPathWithRoundedCorners (1.5f);
}
} // namespace

BadgeDrawing::BadgeDrawing()
{
    paths[0] = juce::Drawable::parseSVGPath ("M2 3 H14 V5 H2 Z M2 7 H14 V9 H2 Z M2 11 H14 V13 H2 Z");
    paths[1] = makePolygon ("12 8 6 12 6 4 12 8");
    paths[2] = makePolygon ("4 8 10 4 10 12 4 8");
    paths[3] = roundedTriangle ({ 12.0f, 8.0f }, { 5.0f, 3.0f }, { 5.0f, 13.0f });
    paths[4] = roundedTriangle ({ 4.0f, 8.0f }, { 11.0f, 3.0f }, { 11.0f, 13.0f });
    paths[5] = roundedTriangle ({ 8.0f, 4.0f }, { 3.0f, 11.0f }, { 13.0f, 11.0f });
    paths[6] = roundedTriangle ({ 8.0f, 12.0f }, { 3.0f, 5.0f }, { 13.0f, 5.0f });

    const auto* svg = frame_icon_data::drawingSvg (3);
    // strlen leaves out the terminating zero; JUCE returns null for data it cannot read.
    drawing = juce::Drawable::createFromImageData (svg, std::strlen (svg));
}

} // namespace brackvane::plugins
