#pragma once

#include "ComponentTypeHandler.h"

namespace corvant
{

/** Handler of `frame`: a Frame whose `backgroundColour` is a named colour. A frame inside a
    parent gives the parent its size (the parent keeps its position) and its look-and-feel. */
class FrameTypeHandler : public ComponentTypeHandler
{
public:
    FrameTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
};

} // namespace corvant
