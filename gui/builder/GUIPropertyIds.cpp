/*
 * Defines the two name tables declared in the header; their order and numbers are fixed there.
 */
#include "GUIPropertyIds.h"

namespace corvant
{

const std::map<juce::String, int> directionNames { { "left", 0 }, { "right", 1 }, { "up", 2 }, { "down", 3 } };

const char* const componentStateNames[5] { "Normal", "Clicked", "Focussed", "Hovered", "Disabled" };

} // namespace corvant
