#pragma once

#include "ButtonTypeHandler.h"

namespace corvant
{

/** Handler of `drawablebutton`: a framework drawable button with icons of the shared icon set
    for its eight states (normal, over, down, disabled, each also while toggled on), each with
    its own fill and stroke colour, drawn for the button's size. */
class DrawableButtonTypeHandler : public ButtonTypeHandler
{
public:
    DrawableButtonTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

protected:
    explicit DrawableButtonTypeHandler (const juce::Identifier& elementName);

    /** The icons, style and edge indent; `sharedFill` and `sharedStroke`, when not null, name
        the colour attributes used for all eight icons. */
    void applyIcons (juce::DrawableButton& button, const juce::ValueTree& node, const juce::Identifier* sharedFill,
                     const juce::Identifier* sharedStroke);

    void addDrawableButtonColourIds();
};

} // namespace corvant
