#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A text editor whose whole text takes its text colour again whenever the look-and-feel changes,
    not only the text typed afterwards. */
class LAFTextEditor : public juce::TextEditor
{
public:
    LAFTextEditor() : juce::TextEditor (juce::String(), 0) {}

    /** Re-colours all existing text with juce::TextEditor::textColourId (the editor's own colour,
        else the first look-and-feel up the parents, else the default one) and repaints. */
    void lookAndFeelChanged() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LAFTextEditor)
};
