#pragma once

#include "ComponentTypeHandler.h"

namespace corvant
{

/** Handler of `texteditor`: a text field, read-only unless `editable`. A bound read-only (or
    disabled) field shows the text of the value, an editable one the parameter's text value;
    an edit is sent when the field loses the keyboard focus. Empty fields show a placeholder in
    their text colour, faded. */
class TextEditorTypeHandler : public ComponentTypeHandler,
                              public juce::TextEditor::Listener
{
public:
    explicit TextEditorTypeHandler (const juce::Identifier& elementName = "texteditor");

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;
    void updateComponentValueSource (juce::Component* component, Morvex::Controller* controller, int parameterId, juce::Value& value) override;

    /** Commits the edit: text and the number it starts with, between a begin and an end
        gesture. A field bound to no parameter sends nothing. */
    void textEditorFocusLost (juce::TextEditor& editor) override;

    /** The colour with its alpha times `factor`, rounded half to even, at most 255. */
    static juce::Colour fadeAlpha (juce::Colour colour, float factor);
};

} // namespace corvant
