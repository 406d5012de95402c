#pragma once

#include "GraphicDisplayTypeHandler.h"

namespace corvant
{

/** Handler of "filter", which makes no component of its own, and the base of the filter and
    equaliser handlers: after the graphic display attributes, per band NN "typeDefault" + NN,
    "typeIndex" + NN (the band type's parameter) and the per-state band colours "lineColour",
    "startColour", "endColour" + state name + NN (registered names only; an unknown name takes
    the previous band's colour of that kind and state). "stageCount" defaults to 1 for these. */
class FilterTypeHandler : public GraphicDisplayTypeHandler
{
public:
    FilterTypeHandler();

    /** Nothing: "filter" elements make no component. */
    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;

protected:
    explicit FilterTypeHandler (const juce::Identifier& elementName);
};

} // namespace corvant
