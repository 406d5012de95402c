#pragma once

#include "ParameterSliderTypeHandler.h"

namespace corvant
{

/** Handler of "sliderdisplay": a SliderDisplay, applied as a parameter slider and then with
    its drag sensitivity (1 / "sensitivity" pixels per full range, default 100; below 1 a full
    range per pixel) and "quantize" (steps per unit, at least 1); no value popup unless asked. */
class SliderDisplayTypeHandler : public ParameterSliderTypeHandler
{
public:
    SliderDisplayTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

private:
    const juce::Identifier quantize { "quantize" };
};

} // namespace corvant
