#pragma once

#include <juce_graphics/juce_graphics.h>

/** Outline builders of the icon set. Every outline uses the non-zero winding rule; holes run
    opposite to the shape around them. */
namespace IconShapes
{

/** A cog wheel with eight teeth filling `area`: the teeth reach its edge, the body is
    `bodyProportion` of the outer radius and the round hole `holeProportion` of it. */
juce::Path makeCog (juce::Rectangle<float> area, float bodyProportion, float holeProportion);

/** The outline of `path` stroked `thickness` wide. */
juce::Path strokeOutline (const juce::Path& path, float thickness,
                          juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::mitered,
                          juce::PathStrokeType::EndCapStyle cap = juce::PathStrokeType::butt);

} // namespace IconShapes
