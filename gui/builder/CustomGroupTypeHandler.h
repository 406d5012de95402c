#pragma once

#include "GroupTypeHandler.h"

namespace corvant
{

/** Handler of "customgroup": a CustomGroupComponent with the group's text, justification and
    colours, and "font", "roundRadius" (default 0), "lineWidth" (1), "lineGradient" and
    "fillGradient" (gradient texts; absent clears), "connectedEdges" and "titleInset" ("x, y",
    unchanged when absent). */
class CustomGroupTypeHandler : public GroupTypeHandler
{
public:
    CustomGroupTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

private:
    const juce::Identifier titleInset { "titleInset" };
};

} // namespace corvant
