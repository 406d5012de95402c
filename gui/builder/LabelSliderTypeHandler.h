#pragma once

#include "ParameterSliderTypeHandler.h"

namespace corvant
{

/** Handler of "labelslider": a LabelSlider, applied as a parameter slider and then with its own
    "showValueText" (default false), "font" and "extraLabelHeight"; no value popup unless the
    element asks for one. */
class LabelSliderTypeHandler : public ParameterSliderTypeHandler
{
public:
    LabelSliderTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

private:
    const juce::Identifier extraLabelHeight { "extraLabelHeight" };
};

} // namespace corvant
