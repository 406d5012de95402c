#pragma once

#include "ComponentTypeHandler.h"

namespace corvant
{

/** Handler of "led": an LEDComponent bound like any component ("index", colours, bounds ...),
    with "lineWidth" (default 2), "cornerRadius" (0) and "interval" (0), which quantises the
    parameter's value as LEDComponent::quantise says. Nothing without a controller. */
class LEDTypeHandler : public ComponentTypeHandler
{
public:
    LEDTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;

private:
    const juce::Identifier lineWidth { "lineWidth" }, cornerRadius { "cornerRadius" }, interval { "interval" };
};

} // namespace corvant
