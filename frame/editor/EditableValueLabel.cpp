/*
 * Swaps painted text for a child text editor and back. A press or release reaches click, which
 * opens the editor or, when it falls outside the label, closes it. While the editor exists the
 * label is also a global mouse listener, which is how it sees clicks elsewhere. showEditor and
 * hideEditor keep those two in step, and the destructor covers a label deleted during an edit.
 */
#include "EditableValueLabel.h"

#include "frame/lookandfeel/KnobVariantLookAndFeel.h"

namespace brackvane::plugins
{

EditableValueLabel::EditableValueLabel (bool onMouseDown, float height)
    : editOnMouseDown (onMouseDown), fontHeight (height)
{
}

EditableValueLabel::~EditableValueLabel()
{
    if (editor != nullptr)
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void EditableValueLabel::setText (const juce::String& newText)
{
    text = newText;

    // Passing false keeps the editor from reporting a text change; whatever the user had typed is
    // replaced.
    if (editor != nullptr)
        editor->setText (text, false);

    repaint();
}

juce::String EditableValueLabel::getText() const
{
    return editor != nullptr ? editor->getText() : text;
}

bool EditableValueLabel::enabledWithParent() const
{
    return isEnabled() && (getParentComponent() == nullptr || getParentComponent()->isEnabled());
}

void EditableValueLabel::mouseDown (const juce::MouseEvent& e)
{
    if (editOnMouseDown)
        click (e);
}

void EditableValueLabel::mouseUp (const juce::MouseEvent& e)
{
    if (! editOnMouseDown && ! e.mouseWasDraggedSinceMouseDown())
        click (e);
}

void EditableValueLabel::click (const juce::MouseEvent& e)
{
    if (readOnly)
        return;

    // Through the global listener e may belong to another component, so its position is converted
    // to this one first.
    const bool inside = getLocalBounds().contains (e.getEventRelativeTo (this).getPosition());

    if (enabledWithParent() && editor == nullptr && inside && e.getNumberOfClicks() == 1)
        showEditor();
    else if (! inside)
        hideEditor (true);
}

void EditableValueLabel::showEditor()
{
    editor = std::make_unique<juce::TextEditor> (juce::String());
    addAndMakeVisible (*editor);

    if (auto* knobLook = dynamic_cast<KnobVariantLookAndFeel*> (&getLookAndFeel()))
        editor->setFont (knobLook->frameFont.withHeight (fontHeight));

    editor->setJustification (justification);
    editor->setText (text, false);
    editor->moveCaretToEnd();
    // With everything selected, the first key typed replaces the old value.
    editor->selectAll();
    editor->addListener (this);
    editor->setBounds (getLocalBounds());
    editor->grabKeyboardFocus();

    juce::Desktop::getInstance().addGlobalMouseListener (this);
    listeners.call ([this] (Listener& l) { l.editorShown (*this); });
}

void EditableValueLabel::hideEditor (bool committed)
{
    if (committed && editor != nullptr)
    {
        text = editor->getText();
        repaint();
    }

    juce::Component::SafePointer<EditableValueLabel> safe (this);
    juce::Component::BailOutChecker checker (this);
    // The editor still exists during this call, so getText returns the typed text even on a
    // cancel; listeners must go by committed.
    listeners.callChecked (checker, [this, committed] (Listener& l) { l.editorHidden (*this, committed); });

    // A listener may have deleted the label, after which no member can be touched.
    if (safe == nullptr)
        return;

    editor.reset();
    repaint();
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void EditableValueLabel::resized()
{
    if (editor != nullptr)
        editor->setBounds (getLocalBounds());
}

void EditableValueLabel::paint (juce::Graphics& g)
{
    if (editor != nullptr)
        return;

    g.setColour (findColour (enabledWithParent() ? PluginLookAndFeel::valueTextColourId : PluginLookAndFeel::disabledValueTextColourId));

    if (auto* knobLook = dynamic_cast<KnobVariantLookAndFeel*> (&getLookAndFeel()))
        g.setFont (knobLook->frameFont.withHeight (fontHeight));

    g.drawText (text, getLocalBounds(), justification, true);
}

} // namespace brackvane::plugins
