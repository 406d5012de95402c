#pragma once

#include "GraphicDisplayTypeHandler.h"

namespace corvant
{

/** Handler of "pulsedisplay": a PulseDisplayComponent with "pulsewidthIndex",
    "syncPitchIndex" and "startPhaseIndex". Nothing without a controller. */
class PulseDisplayTypeHandler : public GraphicDisplayTypeHandler
{
public:
    PulseDisplayTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;
};

} // namespace corvant
