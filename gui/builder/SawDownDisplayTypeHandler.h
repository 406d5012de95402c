#pragma once

#include "GraphicDisplayTypeHandler.h"

namespace corvant
{

/** Handler of "sawdowndisplay": a SawDownDisplayComponent with "syncPitchIndex" and
    "startPhaseIndex" (its symmetry and saturation stay 0); the base of the super saw handler.
    Nothing without a controller. */
class SawDownDisplayTypeHandler : public GraphicDisplayTypeHandler
{
public:
    SawDownDisplayTypeHandler();

protected:
    explicit SawDownDisplayTypeHandler (const juce::Identifier& elementName);

public:

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;
};

} // namespace corvant
