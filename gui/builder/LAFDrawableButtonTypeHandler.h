#pragma once

#include "DrawableButtonTypeHandler.h"

namespace corvant
{

/** Handler of `lafdrawablebutton`: the drawable button element built as an LAFDrawableButton,
    whose icon follows the colours `fillColour`, `strokeColour`, `fillColourOn` and
    `strokeColourOn` (or its look-and-feel's) by toggle state, tinted on hover and press. */
class LAFDrawableButtonTypeHandler : public DrawableButtonTypeHandler
{
public:
    LAFDrawableButtonTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;

    /** The drawable button's attributes, then the icon colours for the button's state. */
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
};

} // namespace corvant
