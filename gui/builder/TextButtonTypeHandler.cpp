/*
 * Adds the framework's text button to the button handler: the constructor maps its off and on
 * colours to attribute names, and everything after creation is inherited.
 */
#include "TextButtonTypeHandler.h"

namespace corvant
{

TextButtonTypeHandler::TextButtonTypeHandler()
    : ButtonTypeHandler ("textbutton")
{
    addColourId (juce::TextButton::buttonColourId, "TextButton::buttonColourId", "Button Off Colour", "buttonOffColour");
    addColourId (juce::TextButton::buttonOnColourId, "TextButton::buttonOnColourId", "Button On Colour", "buttonOnColour");
    addColourId (juce::TextButton::textColourOffId, "TextButton::textColourOffId", "Text Off Colour", "textOffColour");
    addColourId (juce::TextButton::textColourOnId, "TextButton::textColourOnId", "Text On Colour", "textOnColour");
}

juce::Component* TextButtonTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    // Ownership of the new button passes to `addAndUpdate`, which also receives the node and
    // parent.
    return addAndUpdate (std::make_unique<juce::TextButton>(), node, parent);
}

} // namespace corvant
