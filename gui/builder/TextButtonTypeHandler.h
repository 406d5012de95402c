#pragma once

#include "ButtonTypeHandler.h"

namespace corvant
{

/** Handler of `textbutton`: the framework's text button with the button behaviour. */
class TextButtonTypeHandler : public ButtonTypeHandler
{
public:
    TextButtonTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
};

} // namespace corvant
