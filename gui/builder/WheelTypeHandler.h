#pragma once

#include "ParameterSliderTypeHandler.h"

namespace corvant
{

/** Handler of "wheel": a Wheel bound like a parameter slider, then its "inset" (the well),
    "cornerRadius", "indicatorProportion", "wheelProportion", "tickSpacing" and
    "tickProportion" (0.01 unless given). None without a controller. */
class WheelTypeHandler : public ParameterSliderTypeHandler
{
public:
    WheelTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

private:
    const juce::Identifier inset { "inset" }, cornerRadius { "cornerRadius" }, indicatorProportion { "indicatorProportion" },
        wheelProportion { "wheelProportion" }, tickSpacing { "tickSpacing" }, tickProportion { "tickProportion" };
};

} // namespace corvant
