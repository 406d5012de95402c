#pragma once

#include "ComponentTypeHandler.h"

namespace corvant
{

/** Handler of `drawable`: a picture made from the embedded resource that `shape` (or, without
    one, `image`) names, an SVG document or a bitmap, fitted into its bounds keeping its
    proportions. A resource that is missing or does not decode makes no component. */
class DrawableTypeHandler : public ComponentTypeHandler
{
public:
    DrawableTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
};

} // namespace corvant
