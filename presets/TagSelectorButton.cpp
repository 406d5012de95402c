/*
 * Draws a tag as a rounded button whose colours follow its toggle state and the mouse hover, and
 * works out the size its text needs.
 */
#include "TagSelectorButton.h"

#include <cmath>

namespace corvant
{

TagSelectorButton::TagSelectorButton (const juce::String& tag)
    : juce::Button (tag), displayText (tag.replaceCharacter ('_', ' '))
{
    setTriggeredOnMouseDown (true);
}

juce::Rectangle<int> TagSelectorButton::getIdealSize() const
{
    // Text 30.2 wide in the 12 high font gives 12 + 31 + 4 = 47 by 16; paintButton takes 10 of the
    // width as margins, which leaves 37 for the text.
    const auto h = font.getHeight();
    return { 0, 0, (int) (h + std::ceil (font.getStringWidthFloat (displayText)) + 4.0f), (int) (h + 4.0f) };
}

void TagSelectorButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    if (w <= 0.0f || h <= 0.0f)
        return;

    const bool on = getToggleState();
    auto fill = findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId, true);

    if (highlighted)
        fill = fill.overlaidWith (juce::Colour (0x26ffffff));

    g.setColour (fill);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, h * 0.5f);
    g.setColour (juce::Colour (0x1affffff));
    // Inset by half a pixel so that the outline, centred on its path, is not cut off at the edges.
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), h * 0.5f, 0.5f);

    auto text = findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId, true);

    if (highlighted)
        text = text.overlaidWith (juce::Colour (0x26000000));

    g.setColour (text);
    g.setFont (font);
    g.drawText (displayText, juce::Rectangle<float> (5.0f, 0.0f, std::max (0.0f, w - 10.0f), h), juce::Justification::centred, false);
}

} // namespace corvant
