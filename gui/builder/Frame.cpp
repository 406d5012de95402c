/*
 * Stores its default colour on the component itself, so paint finds it without a look-and-feel
 * entry.
 */
#include "Frame.h"

Frame::Frame()
{
    setColour (backgroundColourId, juce::Colour (0xff000000));
}

void Frame::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
}
