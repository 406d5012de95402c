#pragma once

#include "ComponentTypeHandler.h"

namespace corvant
{

/** Handler of "line": a LineComponent with "lineWidth" (default 2), "arrowWidth" and
    "arrowLength" (0), "direction" ("left", "right", "up", "down"; anything else is right),
    "lineStart" and "lineEnd" ("x, y", stored only) and "lineColour". Nothing without a
    controller. */
class LineTypeHandler : public ComponentTypeHandler
{
public:
    LineTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

private:
    const juce::Identifier lineWidth { "lineWidth" }, arrowWidth { "arrowWidth" }, arrowLength { "arrowLength" },
        direction { "direction" }, lineStart { "lineStart" }, lineEnd { "lineEnd" };
};

} // namespace corvant
