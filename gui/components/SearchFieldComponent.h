#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvant
{

/** A one-line search field: a text editor inside a rounded box whose outline shows when the
    editor has the keyboard focus. `onTextChange` is called after every edit. */
class SearchFieldComponent : public juce::Component,
                             private juce::TextEditor::Listener
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x7654200,
        textColourId = 0x7654201,
        highlightColourId = 0x7654202,
        highlightedTextColourId = 0x7654203,
        outlineColourId = 0x7654204,
        focusedOutlineColourId = 0x7654205
    };

    SearchFieldComponent();
    ~SearchFieldComponent() override;

    juce::String getText() const { return editor.getText(); }
    void setText (const juce::String& text) { editor.setText (text, true); }

    /** Corner radius of the box in pixels; a change repaints. */
    void setCornerRadius (int radius);
    int getCornerRadius() const noexcept { return cornerRadius; }

    std::function<void()> onTextChange;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

private:
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override { repaint(); }
    void focusOfChildComponentChanged (FocusChangeType) override { repaint(); }

    juce::TextEditor editor;
    int cornerRadius = 3;
};

} // namespace corvant
