#pragma once

#include "GraphicDisplayTypeHandler.h"

namespace corvant
{

/** Handler of `granular`: a GranularOscComponent showing oscillator "oscillator" (default 1) of
    the sound that the parameter named by "partIndex" selects (its real value is the sound
    number; sound 0 when unbound). The product controller registers it. */
class GranularTypeHandler : public GraphicDisplayTypeHandler
{
public:
    GranularTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

    /** The parameter's real value (a sound selector arrives as the sound's number). */
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;

private:
    const juce::Identifier partIndex { "partIndex" }, oscillator { "oscillator" };
};

} // namespace corvant
