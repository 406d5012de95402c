/*
 * Shows one parameter's value as text and turns mouse input on it into parameter changes. A single
 * press begins a host change gesture, dragging sets the value relative to the press, and the
 * release ends the gesture. A double click lays a text editor over the label; Return, Escape, loss
 * of focus or a press elsewhere close it through finishEditing(). While that editor exists the
 * label is also a global mouse listener, so its handlers receive events of other components too.
 * In reset mode a press writes the default value instead.
 */
#include "ParameterValueLabel.h"

#include "frame/lookandfeel/PluginLookAndFeel.h"

namespace brackvane::plugins
{

ParameterValueLabel::ParameterValueLabel (juce::AudioProcessor& p, int index, const std::atomic<float>* value)
    : processor (p), parameterIndex (index), currentValue (value)
{
    // The JUCE array gives null for an index out of range, so each use of the pointer is guarded.
    // A parameter that is not ranged leaves the default range of 0 to 1.
    parameter = processor.getParameters()[index];

    if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        range = ranged->getNormalisableRange();
}

ParameterValueLabel::~ParameterValueLabel()
{
    if (editor != nullptr)
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void ParameterValueLabel::setResetMode (bool shouldReset, const juce::String& text, float value)
{
    resetMode = shouldReset;
    fixedText = text;
    defaultValue = value;
    repaint();
}

juce::String ParameterValueLabel::getText() const
{
    if (resetMode)
        return fixedText;

    const auto& parameters = processor.getParameters();

    if (parameterIndex >= 0 && parameterIndex < parameters.size() && parameters[parameterIndex] != nullptr)
        return parameters[parameterIndex]->getText (parameters[parameterIndex]->getValue(), 1000);

    return {};
}

juce::Colour ParameterValueLabel::ownColour (int id) const
{
    return isColourSpecified (id) ? findColour (id) : getLookAndFeel().findColour (id);
}

void ParameterValueLabel::paint (juce::Graphics& g)
{
    // The editor is not opaque, so text drawn here would show through it.
    if (editor != nullptr)
        return;

    bool bright;

    if (resetMode)
        bright = realValue() == defaultValue;
    else
        bright = isEnabled();

    g.setColour (ownColour (bright ? PluginLookAndFeel::valueTextColourId : PluginLookAndFeel::disabledValueTextColourId));

    if (auto* frameLook = dynamic_cast<PluginLookAndFeel*> (&getLookAndFeel()))
        g.setFont (frameLook->frameFont.withHeight (13.0f));

    g.drawText (getText(), getLocalBounds(), justification, true);
}

void ParameterValueLabel::resized()
{
    if (editor != nullptr)
        editor->setBounds (getLocalBounds());
}

void ParameterValueLabel::mouseDown (const juce::MouseEvent& e)
{
    if (resetMode)
    {
        if (parameter != nullptr)
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (defaultValue)));
            parameter->endChangeGesture();
        }
        return;
    }

    // Events from the global listener carry positions relative to the component that was hit, so
    // they are converted first. With the editor open, a press outside commits the edit and one
    // inside leaves it alone.
    const bool inside = getLocalBounds().contains (e.getEventRelativeTo (this).getPosition());

    if (isEnabled() && editor == nullptr && inside)
    {
        if (e.getNumberOfClicks() == 1)
        {
            if (parameter != nullptr)
                parameter->beginChangeGesture();

            dragging = true;
            dragStartValue = range.convertTo0to1 (realValue());
        }
        else if (e.getNumberOfClicks() == 2)
        {
            openEditor();
        }
    }
    else if (! inside)
    {
        finishEditing (true);
    }
}

void ParameterValueLabel::openEditor()
{
    editor = std::make_unique<juce::TextEditor>();
    addAndMakeVisible (*editor);

    if (auto* frameLook = dynamic_cast<PluginLookAndFeel*> (&getLookAndFeel()))
        editor->setFont (frameLook->frameFont.withHeight (13.0f));

    editor->setJustification (justification);
    editor->setText (getText(), false);
    editor->addListener (this);
    editor->setOpaque (false);
    editor->grabKeyboardFocus();
    editor->moveCaretToEnd();
    editor->selectAll();
    editor->setBounds (getLocalBounds());
    repaint();
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

void ParameterValueLabel::mouseDrag (const juce::MouseEvent& e)
{
    // Drags that began in another component, such as the editor, also arrive through the global
    // listener and must not move the value.
    if (resetMode || ! isEnabled() || e.eventComponent != this)
        return;

    const auto press = e.getMouseDownPosition();
    const auto delta = e.getPosition() - press;
    // Right and up both raise the normalised value. From 0.5, a drag of 50 pixels right and 25 up
    // gives 0.5 + 75 * 0.004 = 0.8.
    const auto value = dragStartValue + (float) (delta.x - delta.y) * 0.004f;

    if (parameter != nullptr)
        parameter->setValueNotifyingHost (value);

    tellListeners();
}

void ParameterValueLabel::mouseUp (const juce::MouseEvent&)
{
    // Releases of presses that began no gesture arrive here as well; ending one for them would
    // break the begin and end pairing.
    if (! dragging)
        return;

    dragging = false;

    if (parameter != nullptr)
        parameter->endChangeGesture();
}

void ParameterValueLabel::tellListeners()
{
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this] (Listener& l) { l.valueLabelChanged (*this); });
}

void ParameterValueLabel::finishEditing (bool commit)
{
    if (editor == nullptr)
        return;

    if (commit)
    {
        if (parameter != nullptr)
        {
            parameter->beginChangeGesture();

            const auto& parameters = processor.getParameters();
            if (parameterIndex >= 0 && parameterIndex < parameters.size() && parameters[parameterIndex] != nullptr)
                parameter->setValueNotifyingHost (parameter->getValueForText (editor->getText()));

            parameter->endChangeGesture();
        }

        // A listener may delete this label, so the members below may be touched only if it still
        // exists.
        juce::Component::SafePointer<ParameterValueLabel> safe (this);
        tellListeners();

        if (safe == nullptr)
            return;
    }

    // reset() clears the pointer before it deletes the editor, so a focus-loss callback during
    // deletion would stop at the null check above.
    editor.reset();
    repaint();
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

} // namespace brackvane::plugins
