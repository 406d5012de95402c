/*
 * Turns a description node into a juce::GroupComponent and applies the node again on later
 * updates. Title and justification go straight into the component, while the remaining attributes
 * become plain values in its property set, where drawing code has to read them under the same
 * identifiers and in the same stored form.
 */
#include "GroupTypeHandler.h"

#include "GUIPropertyIds.h"
#include "GeometricAttribute.h"

namespace corvant
{

GroupTypeHandler::GroupTypeHandler (const juce::Identifier& elementName)
    : ComponentTypeHandler (elementName)
{
    addColourId (juce::GroupComponent::outlineColourId, "GroupComponent::outlineColourId", "Outline Colour", "outlineColour");
    addColourId (juce::GroupComponent::textColourId, "GroupComponent::textColourId", "Text Colour", "textColour");
}

juce::Component* GroupTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    auto group = std::make_unique<juce::GroupComponent>();
    group->setTextLabelPosition (juce::Justification::left);
    group->setInterceptsMouseClicks (false, true);
    return addAndUpdate (std::move (group), node, parent);
}

void GroupTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* group = dynamic_cast<juce::GroupComponent*> (component);

    // A component of another type keeps what the base handler applied and gets nothing from here
    // on.
    if (group == nullptr)
        return;

    const auto text = node.getProperty (IDs::text).toString();

    if (text != group->getText())
        group->setText (text);

    const auto justification = parseJustification (node.getProperty (IDs::justification, "left").toString());

    if (justification != group->getTextLabelPosition())
        group->setTextLabelPosition (justification);

    // These three are written on every update, so an attribute that is gone falls back to its
    // default. The three further down are written only when present, so a value stored by an
    // earlier update stays.
    auto& properties = group->getProperties();
    properties.set (IDs::backgroundAlpha, (double) node.getProperty (IDs::backgroundAlpha, 0.5));
    properties.set (IDs::roundRadius, GeometricAttribute::readLength (node, IDs::roundRadius, 0.0));
    properties.set (IDs::flat, (bool) node.getProperty (IDs::flat, false));

    // Stored as the hex text of the ARGB value, so opaque red becomes "ffff0000"; a reader has to
    // parse it back into a colour.
    if (node.hasProperty (IDs::accentColour))
        properties.set (IDs::accentColour, juce::String::toHexString ((int) getNamedColour (node.getProperty (IDs::accentColour).toString(), {}).getARGB()));

    if (node.hasProperty (IDs::connectedEdges))
        properties.set (IDs::connectedEdges, parseEdgeFlags (node.getProperty (IDs::connectedEdges).toString()));

    if (node.hasProperty (IDs::font))
        properties.set (IDs::font, getNamedFont (node.getProperty (IDs::font).toString()).toString());
}

} // namespace corvant
