#pragma once

#include "ComponentTypeHandler.h"

namespace corvant
{

/** Handler of `label`: a caption, or the text of its bound parameter. An editable label
    (`edit` naming "single" and/or "double" clicks) shows the parameter's text value and sends
    the user's edits back with a gesture; any other bound label shows the text of the value. */
class LabelTypeHandler : public ComponentTypeHandler,
                         public juce::Label::Listener
{
public:
    LabelTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;
    void updateComponentValueSource (juce::Component* component, Morvex::Controller* controller, int parameterId, juce::Value& value) override;

    /** The user's edit: text and the number it starts with, between a begin and an end gesture.
        A label bound to no parameter sends nothing. */
    void labelTextChanged (juce::Label* label) override;

    /** The font of a label without `font`: the default look-and-feel's typeface for a plain
        font of height 14, at height 13. */
    static juce::Font getDefaultLabelFont();
};

} // namespace corvant
