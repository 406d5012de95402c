/*
 * Shows a value as the fill strength of a rounded rectangle. Setting the value only stores it; a
 * timer shared by the LEDs compares it with the one last noted and requests a repaint on a
 * difference, so several changes between two ticks cost one repaint.
 */
#include "LEDComponent.h"

#include <cmath>

namespace corvant
{

void LEDComponent::LEDUpdater::timerCallback()
{
    for (int i = leds.size(); --i >= 0;)
        leds.getUnchecked (i)->updatePaintedValue();
}

LEDComponent::LEDComponent()
{
    outline.setUsingNonZeroWinding (true);
    updater->addLED (this);
}

LEDComponent::~LEDComponent()
{
    // The updater keeps plain pointers, so the LED has to leave the list before it is gone.
    updater->removeLED (this);
}

float LEDComponent::quantise (float v, float i)
{
    if (i > 1.0f)
        return std::round (i * v) / i;

    if (i > 0.0f)
        return v > 0.0f ? 1.0f : 0.0f;

    return v;
}

int LEDComponent::fillAlpha (int colourAlpha, float v)
{
    return juce::jmin (255, (int) std::nearbyint ((float) colourAlpha * v));
}

void LEDComponent::setLineWidth (float width)
{
    if (width == lineWidth)
        return;

    lineWidth = width;
    // The outline is inset by half the line width, so it has to be rebuilt.
    resized();
    repaint();
}

void LEDComponent::setCornerRadius (float radius)
{
    if (radius == cornerRadius)
        return;

    cornerRadius = radius;
    resized();
    repaint();
}

bool LEDComponent::updatePaintedValue()
{
    if (value == paintedValue)
        return false;

    paintedValue = value;
    repaint();
    return true;
}

void LEDComponent::resized()
{
    // The stroke is centred on its path: with width 2 on a 20 x 20 LED, an 18 x 18 rectangle at
    // (1, 1) keeps it inside.
    const float half = lineWidth / 2.0f;
    outline.clear();
    outline.addRoundedRectangle (half, half, juce::jmax ((float) getWidth() - lineWidth, 0.0f),
                                 juce::jmax ((float) getHeight() - lineWidth, 0.0f), cornerRadius);
}

void LEDComponent::paint (juce::Graphics& g)
{
    const auto fill = findColour (fillColourId);
    g.setColour (fill.withAlpha ((juce::uint8) fillAlpha (fill.getAlpha(), value)));
    g.fillPath (outline);

    const float half = lineWidth / 2.0f;
    g.setColour (findColour (lineColourId));
    g.drawRoundedRectangle (half, half, juce::jmax ((float) getWidth() - lineWidth, 0.0f),
                            juce::jmax ((float) getHeight() - lineWidth, 0.0f), cornerRadius, lineWidth);
}

} // namespace corvant
