#pragma once

#include "ComponentTypeHandler.h"

namespace corvant
{

/** Handler of `group`: the framework's titled outline around other components. Drawing hints
    the framework's group has no setting for (`backgroundAlpha`, `roundRadius`, `flat`,
    `accentColour`, `connectedEdges`, `font`) are kept in its properties for the look-and-feel. */
class GroupTypeHandler : public ComponentTypeHandler
{
public:
    explicit GroupTypeHandler (const juce::Identifier& elementName = "group");

    /** A group with no title, its title at the left, taking no clicks itself while its children do. */
    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
};

} // namespace corvant
