#pragma once

#include "GraphicDisplayTypeHandler.h"

namespace corvant
{

/** Handler of "sinedisplay": a SineDisplayComponent whose positions "symmetryIndex",
    "slopeIndex", "saturationIndex", "syncPitchIndex" and "startPhaseIndex" bind (resolved with
    "part"). Nothing without a controller. */
class SineDisplayTypeHandler : public GraphicDisplayTypeHandler
{
public:
    SineDisplayTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;
};

} // namespace corvant
