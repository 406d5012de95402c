/*
 * Draws an arrow or plain bar across the middle of the component, its two ends worked out from the
 * bounds and the direction at each paint.
 */
#include "LineComponent.h"

namespace corvant
{

void LineComponent::setLineWidth (float width)
{
    lineWidth = width;
}

void LineComponent::setLineStart (juce::Point<float> start)
{
    lineStart = start;
    repaint();
}

void LineComponent::setLineEnd (juce::Point<float> end)
{
    lineEnd = end;
    repaint();
}

void LineComponent::setDirection (int newDirection)
{
    direction = newDirection;
    repaint();
}

void LineComponent::setArrowSize (float width, float length)
{
    arrowWidth = width;
    arrowLength = length;
    repaint();
}

void LineComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    // The ends overwrite whatever setLineStart and setLineEnd stored. Left in a 40 by 10 component
    // runs from (40, 5) to (0, 5), so the head, drawn at the end point, faces left.
    switch (direction)
    {
        case left: lineStart = { w, h / 2 }; lineEnd = { 0, h / 2 }; break;
        case up:   lineStart = { w / 2, h }; lineEnd = { w / 2, 0 }; break;
        case down: lineStart = { w / 2, 0 }; lineEnd = { w / 2, h }; break;
        default:   lineStart = { 0, h / 2 }; lineEnd = { w, h / 2 }; break;
    }

    juce::Path arrow;
    arrow.addArrow ({ lineStart, lineEnd }, lineWidth, arrowWidth, arrowLength);

    if (g.getClipBounds().isEmpty() || arrow.isEmpty())
        return;

    g.setColour (findColour (lineColourId));
    g.fillPath (arrow);
}

} // namespace corvant
