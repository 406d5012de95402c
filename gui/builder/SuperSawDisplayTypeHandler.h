#pragma once

#include "SawDownDisplayTypeHandler.h"

namespace corvant
{

/** Handler of "supersaw": a SuperSawDisplayComponent with the saw's attributes, "maxOscCount"
    (default 1), "oscMixIndex" and "oscDetuneIndex". Nothing without a controller. */
class SuperSawDisplayTypeHandler : public SawDownDisplayTypeHandler
{
public:
    SuperSawDisplayTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;

private:
    const juce::Identifier maxOscCount { "maxOscCount" };
};

} // namespace corvant
