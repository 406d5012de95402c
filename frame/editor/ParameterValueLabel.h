#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace brackvane::plugins
{

/** The value of one parameter as text: drag to change it (250 pixels cover the whole range),
    double-click to type a value, or, in reset mode, show a fixed text and reset to the default on
    a click. Changes go to the host inside a gesture and are announced to the listeners. A change
    message (from whoever watches the parameter) repaints it. */
class ParameterValueLabel : public juce::Component, public juce::ChangeListener, private juce::TextEditor::Listener
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void valueLabelChanged (ParameterValueLabel&) = 0;
    };

    /** currentValue: the parameter's real value (null reads as 0). */
    ParameterValueLabel (juce::AudioProcessor& processor, int parameterIndex, const std::atomic<float>* currentValue);
    ~ParameterValueLabel() override;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void setJustification (juce::Justification j) { justification = j; repaint(); }
    /** In reset mode the label shows `text` and a click sets `value`. */
    void setResetMode (bool shouldReset, const juce::String& text = {}, float value = 0.0f);

    juce::String getText() const;
    juce::TextEditor* getEditor() const noexcept { return editor.get(); }
    bool isDragging() const noexcept { return dragging; }

    void finishEditing (bool commit);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { repaint(); }

private:
    void textEditorReturnKeyPressed (juce::TextEditor&) override { finishEditing (true); }
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { finishEditing (false); }
    void textEditorFocusLost (juce::TextEditor&) override { finishEditing (true); }

    float realValue() const { return currentValue != nullptr ? currentValue->load() : 0.0f; }
    juce::Colour ownColour (int id) const;
    void openEditor();
    void tellListeners();

    juce::AudioProcessor& processor;
    juce::ListenerList<Listener> listeners;
    int parameterIndex;
    juce::AudioProcessorParameter* parameter = nullptr;
    const std::atomic<float>* currentValue;
    juce::NormalisableRange<float> range;
    juce::Justification justification { juce::Justification::centred };
    std::unique_ptr<juce::TextEditor> editor;
    float dragStartValue = 0.0f;
    bool dragging = false;
    bool resetMode = false;
    juce::String fixedText;
    float defaultValue = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterValueLabel)
};

} // namespace brackvane::plugins
