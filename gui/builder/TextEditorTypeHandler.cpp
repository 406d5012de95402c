/*
 * Builds a JUCE text editor from a description node and links it to a parameter's text. The node
 * update sets font, text, colours, placeholder and editability; parameter updates then replace the
 * text without notifying. Edits travel back only when an editable field loses focus, since that is
 * the only case in which this handler registers as listener.
 */
#include "TextEditorTypeHandler.h"

#include "GUIPropertyIds.h"

#include "controller/Controller.h"
#include "gui/components/GUIHelpers.h"

namespace corvant
{

TextEditorTypeHandler::TextEditorTypeHandler (const juce::Identifier& elementName)
    : ComponentTypeHandler (elementName)
{
    addColourId (juce::TextEditor::backgroundColourId, "TextEditor::backgroundColourId", "Background Colour", "backgroundColour");
    addColourId (juce::TextEditor::textColourId, "TextEditor::textColourId", "Text Colour", "textColour");
    addColourId (juce::TextEditor::outlineColourId, "TextEditor::outlineColourId", "Outline Colour", "outlineColour");
    addColourId (juce::TextEditor::highlightColourId, "TextEditor::highlightColourId", "Highlight Colour", "highlightColour");
    addColourId (juce::TextEditor::highlightedTextColourId, "TextEditor::highlightedTextColourId", "Highlighted Text Colour", "highlightedTextColour");
    addColourId (juce::TextEditor::focusedOutlineColourId, "TextEditor::focusedOutlineColourId", "Focused Outline Colour", "focusedOutlineColour");
    addColourId (juce::TextEditor::shadowColourId, "TextEditor::shadowColourId", "Shadow Colour", "shadowColour");
}

juce::Colour TextEditorTypeHandler::fadeAlpha (juce::Colour colour, float factor)
{
    return multiplyAlpha (colour, factor);
}

juce::Component* TextEditorTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addAndUpdate (std::make_unique<juce::TextEditor>(), node, parent);
}

void TextEditorTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* editor = dynamic_cast<juce::TextEditor*> (component);

    if (editor == nullptr)
        return;

    // The font is set before the text so that the text inserted below takes it; without a `font`
    // attribute it falls back to height 13.
    editor->applyFontToAllText (node.hasProperty (IDs::font) ? getNamedFont (node.getProperty (IDs::font).toString()) : juce::Font (13.0f), true);
    editor->setJustification (parseJustification (node.getProperty (IDs::justification).toString()));
    // False keeps the change from reaching listeners as if the user had typed it.
    editor->setText (node.getProperty (IDs::text).toString(), false);
    // JUCE stores a colour with each run of text, so the text colour has to be applied to the
    // existing text explicitly.
    editor->applyColourToAllText (editor->findColour (juce::TextEditor::textColourId), true);
    editor->repaint();

    juce::String placeholder;

    // The folder name is only the fallback for a bound field; a `textToShowWhenEmpty` attribute
    // takes precedence. An opaque text colour fades from alpha 255 to about 168.
    if (editor->getProperties().contains (IDs::index))
        if (auto* controller = getController())
            placeholder = controller->getLibraryFolderName (getComponentParameterIndex (*editor));

    editor->setTextToShowWhenEmpty (node.getProperty (IDs::textToShowWhenEmpty, placeholder).toString(),
                                    fadeAlpha (editor->findColour (juce::TextEditor::textColourId), 0.66f));

    // A field that is not editable must also refuse focus, or clicking it would take the keyboard
    // from another component. It shows its parent's cursor instead of the text cursor.
    const bool editable = node.getProperty (IDs::editable, false);
    editor->setReadOnly (! editable);
    editor->setWantsKeyboardFocus (editable);
    editor->setMouseClickGrabsKeyboardFocus (editable);

    if (editable)
        editor->addListener (this);
    else
        editor->setMouseCursor (juce::MouseCursor::ParentCursor);

    editor->setMultiLine (node.getProperty (IDs::multiLine, false), node.getProperty (IDs::wordWrap, true));
    // Without `consumeReturn`, the return key inserts no line break. This handler does not react
    // to the key either; the commit comes with the loss of focus.
    editor->setReturnKeyStartsNewLine (node.getProperty (IDs::consumeReturn, false));
    editor->setTabKeyUsedAsCharacter (node.getProperty (IDs::consumeTab, false));
}

void TextEditorTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value)
{
    auto* editor = dynamic_cast<juce::TextEditor*> (component);

    if (editor == nullptr || controller == nullptr || ! editor->getProperties().contains (IDs::index))
        return;

    // A field the user cannot type into formats the incoming value, while an editable one reads
    // the parameter's string and ignores the value.
    const auto text = editor->isReadOnly() || ! editor->isEnabled() ? controller->getParameterTextForValue (parameterId, value)
                                                                     : controller->getParameterStringValue (parameterId);
    editor->setText (text, false);

    // This replaces any placeholder set from the node, and with a fainter factor of 0.5 rather
    // than 0.66.
    if (text.isEmpty())
        editor->setTextToShowWhenEmpty (controller->getLibraryFolderName (parameterId),
                                        fadeAlpha (editor->findColour (juce::TextEditor::textColourId), 0.5f));
}

void TextEditorTypeHandler::updateComponentValueSource (juce::Component* component, Morvex::Controller*, int, juce::Value& value)
{
    // Only fields with an index share their text with the given Value; an unbound one keeps its
    // own.
    if (auto* editor = dynamic_cast<juce::TextEditor*> (component))
        if (editor->getProperties().contains (IDs::index))
            editor->getTextValue().referTo (value);
}

// The text is sent on each loss of focus, with no comparison here to what was there before.
void TextEditorTypeHandler::textEditorFocusLost (juce::TextEditor& editor)
{
    // The text value is brought up to date with the text first.
    sendTextEdit (getComponentParameterIndex (editor), editor.getTextValue().toString());
}

} // namespace corvant
