#pragma once

#include "GraphicDisplayTypeHandler.h"

namespace corvant
{

/** Handler of "lfodisplay": an LFODisplayComponent with "shapeIndex", "rateIndex",
    "symmetryIndex", "amountIndex", "saturationIndex", "startPhaseIndex", "activeIndex",
    "activeMinValue" (0), "activeMaxValue" (1), "phaseIndex" and "outputIndex". Nothing without a
    controller. */
class LFODisplayTypeHandler : public GraphicDisplayTypeHandler
{
public:
    LFODisplayTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;

private:
    const juce::Identifier activeMinValue { "activeMinValue" }, activeMaxValue { "activeMaxValue" };
};

} // namespace corvant
