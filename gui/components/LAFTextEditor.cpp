#include "LAFTextEditor.h"

#include "GUIHelpers.h"

void LAFTextEditor::lookAndFeelChanged()
{
    // The framework's handling only rebuilds the caret for the new look.
    juce::TextEditor::lookAndFeelChanged();

    applyColourToAllText (corvant::lookUpComponentColour (this, juce::TextEditor::textColourId), false);
    repaint();
}
