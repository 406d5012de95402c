/*
 * Declares a label that holds a committed text and, during an edit, a text editor laid over it.
 * The return key and a loss of focus commit, escape cancels, and all three end in hideEditor,
 * which tells the listeners.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace brackvane::plugins
{

/** A value shown as text that turns into a text editor on a single click; a click anywhere
    outside commits. */
class EditableValueLabel : public juce::Component, private juce::TextEditor::Listener
{
public:
    // Told about both ends of an edit: editorShown once the editor is set up, editorHidden just
    // before it is destroyed.
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void editorShown (EditableValueLabel&) {}
        virtual void editorHidden (EditableValueLabel&, bool committed) { juce::ignoreUnused (committed); }
    };

    explicit EditableValueLabel (bool editOnMouseDown = false, float fontHeight = 13.0f);
    ~EditableValueLabel() override;

    // The list keeps plain pointers, so a listener must be removed before it is destroyed.
    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void setText (const juce::String& newText);
    juce::String getText() const;
    void setReadOnly (bool shouldBeReadOnly) { readOnly = shouldBeReadOnly; }
    void setJustification (juce::Justification j) { justification = j; repaint(); }
    juce::TextEditor* getEditor() const noexcept { return editor.get(); }

    // Does not test readOnly or the enabled state; click does that before calling it.
    void showEditor();
    void hideEditor (bool committed);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void click (const juce::MouseEvent&);
    bool enabledWithParent() const;
    void textEditorReturnKeyPressed (juce::TextEditor&) override { hideEditor (true); }
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { hideEditor (false); }
    void textEditorFocusLost (juce::TextEditor&) override { hideEditor (true); }

    juce::ListenerList<Listener> listeners;
    bool editOnMouseDown;
    float fontHeight;
    juce::String text;
    bool readOnly = false;
    juce::Justification justification { juce::Justification::centred };
    // Null except during an edit; getText, paint and resized branch on it.
    std::unique_ptr<juce::TextEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditableValueLabel)
};

} // namespace brackvane::plugins
