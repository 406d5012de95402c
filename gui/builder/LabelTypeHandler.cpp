/*
 * Shows captions and parameter text in labels, and carries edits back to the parameter. The index
 * property on the component decides whether a label is bound: without it, parameter updates and
 * value sources pass the label by and its text attribute stays. A label with an edit attribute
 * gets this handler as listener, so a user's edit arrives in labelTextChanged and goes on through
 * sendTextEdit.
 */
#include "LabelTypeHandler.h"

#include "GUIPropertyIds.h"

#include "controller/Controller.h"

namespace corvant
{

LabelTypeHandler::LabelTypeHandler()
    : ComponentTypeHandler ("label")
{
    addColourId (juce::Label::backgroundColourId, "Label::backgroundColourId", "Background Colour", "backgroundColour");
    addColourId (juce::Label::textColourId, "Label::textColourId", "Text Colour", "textColour");
    addColourId (juce::Label::outlineColourId, "Label::outlineColourId", "Outline Colour", "outlineColour");
    addColourId (juce::Label::backgroundWhenEditingColourId, "Label::backgroundWhenEditingColourId", "Background When Editing Colour", "backgroundWhenEditingColour");
    addColourId (juce::Label::textWhenEditingColourId, "Label::textWhenEditingColourId", "Text When Editing Colour", "textWhenEditingColour");
    addColourId (juce::Label::outlineWhenEditingColourId, "Label::outlineWhenEditingColourId", "Outline When Editing Colour", "outlineWhenEditingColour");
}

juce::Font LabelTypeHandler::getDefaultLabelFont()
{
    // The height of 14 only serves the typeface lookup, as withHeight replaces it with 13. If the
    // look-and-feel returns no typeface, a plain font of the same final height stands in.
    auto typeface = juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont (juce::Font (14.0f));
    return typeface != nullptr ? juce::Font (typeface).withHeight (13.0f) : juce::Font (13.0f);
}

juce::Component* LabelTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addAndUpdate (std::make_unique<juce::Label>(), node, parent);
}

void LabelTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* label = dynamic_cast<juce::Label*> (component);

    if (label == nullptr)
        return;

    label->setFont (node.hasProperty (IDs::font) ? getNamedFont (node.getProperty (IDs::font).toString()) : getDefaultLabelFont());
    // Set without notification, because labelTextChanged would otherwise take this text for a
    // user's edit and send it to the parameter.
    label->setText (node.getProperty (IDs::text).toString(), juce::dontSendNotification);

    const auto justification = parseJustification (node.getProperty (IDs::justification).toString());

    if (justification != label->getJustificationType())
        label->setJustificationType (justification);

    const auto edit = node.getProperty (IDs::edit).toString();
    // The words are matched as substrings in either case, so "Single,double" enables both kinds of
    // click and an empty attribute neither. The last argument, false, keeps typed text when the
    // editor loses focus.
    label->setEditable (edit.containsIgnoreCase ("single"), edit.containsIgnoreCase ("double"), false);

    // The framework's listener list ignores a listener it already holds, so repeated updates do
    // not deliver an edit twice.
    if (edit.isNotEmpty())
        label->addListener (this);
}

void LabelTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value)
{
    auto* label = dynamic_cast<juce::Label*> (component);

    if (label == nullptr || controller == nullptr || ! label->getProperties().contains (IDs::index))
        return;

    const bool editable = label->isEditableOnSingleClick() || label->isEditableOnDoubleClick();
    // No notification here either: a parameter change must not come back as an edit.
    label->setText (editable ? controller->getParameterStringValue (parameterId)
                             : controller->getParameterTextForValue (parameterId, value),
                    juce::dontSendNotification);
}

void LabelTypeHandler::updateComponentValueSource (juce::Component* component, Morvex::Controller*, int, juce::Value& value)
{
    // referTo makes the label's text share the given value's source, so a change on either side
    // reaches the other.
    if (auto* label = dynamic_cast<juce::Label*> (component))
        if (label->getProperties().contains (IDs::index))
            label->getTextValue().referTo (value);
}

void LabelTypeHandler::labelTextChanged (juce::Label* label)
{
    if (label != nullptr)
        sendTextEdit (getComponentParameterIndex (*label), label->getText());
}

} // namespace corvant
