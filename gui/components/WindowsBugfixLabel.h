#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A label that tells nobody when its editor opens or is about to close: no listener's
    editorShown or editorHidden, no onEditorShow or onEditorHide. Text changes and their
    notifications work as in the framework's label. Serves as a slider's value box. */
class WindowsBugfixLabel : public juce::Label
{
public:
    WindowsBugfixLabel (const juce::String& name = {}, const juce::String& text = {}) : juce::Label (name, text) {}

    void editorShown (juce::TextEditor*) override {}
    void editorAboutToBeHidden (juce::TextEditor*) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowsBugfixLabel)
};
