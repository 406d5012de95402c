/*
 * Keeps colours in a map by exact name; adding a name again replaces its colour, and lookups never
 * insert.
 */
#include "ColourManager.h"

namespace corvant
{

JUCE_IMPLEMENT_SINGLETON (ColourManager)

ColourManager::~ColourManager()
{
    // Keeps the singleton pointer from referring to the deleted object.
    clearSingletonInstance();
}

void ColourManager::addColour (const juce::String& name, juce::Colour colour)
{
    colours[name] = colour;
}

juce::Colour ColourManager::getColour (const juce::String& name, juce::Colour fallback) const
{
    const auto found = colours.find (name);
    return found != colours.end() ? found->second : fallback;
}

bool ColourManager::contains (const juce::String& name) const
{
    return colours.count (name) != 0;
}

} // namespace corvant
