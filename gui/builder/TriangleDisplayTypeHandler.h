#pragma once

#include "GraphicDisplayTypeHandler.h"

namespace corvant
{

/** Handler of "triangledisplay": a TriangleDisplayComponent with "syncPitchIndex" and
    "startPhaseIndex" (its symmetry and saturation stay 0). Nothing without a controller. */
class TriangleDisplayTypeHandler : public GraphicDisplayTypeHandler
{
public:
    TriangleDisplayTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;
};

} // namespace corvant
