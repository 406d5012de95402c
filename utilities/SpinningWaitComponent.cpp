/*
 * Drives a repaint every 40 ms from a timer started in the constructor, while the look-and-feel
 * draws the animation in the current colour.
 */
#include "SpinningWaitComponent.h"

namespace brackvane_utilities
{

SpinningWaitComponent::SpinningWaitComponent (juce::Colour c)
    : colour (c)
{
    startTimer (40);
}

SpinningWaitComponent::~SpinningWaitComponent()
{
    stopTimer();
}

void SpinningWaitComponent::setSpinnerColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void SpinningWaitComponent::paint (juce::Graphics& g)
{
    getLookAndFeel().drawSpinningWaitAnimation (g, colour, 0, 0, getWidth(), getHeight());
}

void SpinningWaitComponent::timerCallback()
{
    // Skips painting work while the component or a parent is hidden.
    if (isShowing())
        repaint();
}

} // namespace brackvane_utilities
