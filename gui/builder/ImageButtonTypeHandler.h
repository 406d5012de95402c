#pragma once

#include "ButtonTypeHandler.h"

namespace corvant
{

/** Handler of `imagebutton`: a framework image button with an image, opacity and overlay colour
    per state (normal, over, down) from the registries. */
class ImageButtonTypeHandler : public ButtonTypeHandler
{
public:
    ImageButtonTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
};

} // namespace corvant
