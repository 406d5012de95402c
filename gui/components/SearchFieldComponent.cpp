#include "SearchFieldComponent.h"

namespace corvant
{

SearchFieldComponent::SearchFieldComponent()
{
    setColour (backgroundColourId, juce::Colours::white);
    setColour (textColourId, juce::Colours::black);
    setColour (highlightColourId, juce::Colours::lightblue);
    setColour (highlightedTextColourId, juce::Colours::black);
    setColour (outlineColourId, juce::Colours::grey);
    setColour (focusedOutlineColourId, juce::Colours::blue);

    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.addListener (this);
    addAndMakeVisible (editor);
    colourChanged();
}

SearchFieldComponent::~SearchFieldComponent()
{
    editor.removeListener (this);
}

void SearchFieldComponent::setCornerRadius (int radius)
{
    if (radius != cornerRadius)
    {
        cornerRadius = radius;
        repaint();
    }
}

void SearchFieldComponent::paint (juce::Graphics& g)
{
    const auto box = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (findColour (backgroundColourId));
    g.fillRoundedRectangle (box, (float) cornerRadius);
    g.setColour (findColour (editor.hasKeyboardFocus (true) ? focusedOutlineColourId : outlineColourId));
    g.drawRoundedRectangle (box, (float) cornerRadius, 1.0f);
}

void SearchFieldComponent::resized()
{
    editor.setBounds (getLocalBounds().reduced (juce::jmax (2, cornerRadius / 2), 1));
}

void SearchFieldComponent::colourChanged()
{
    editor.setColour (juce::TextEditor::textColourId, findColour (textColourId));
    editor.setColour (juce::TextEditor::highlightColourId, findColour (highlightColourId));
    editor.setColour (juce::TextEditor::highlightedTextColourId, findColour (highlightedTextColourId));
    editor.applyColourToAllText (findColour (textColourId));
    repaint();
}

void SearchFieldComponent::textEditorTextChanged (juce::TextEditor&)
{
    if (onTextChange)
        onTextChange();
}

} // namespace corvant
