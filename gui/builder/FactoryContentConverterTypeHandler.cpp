/*
 * Registers the panel's eight colour ids for the element `factorycontentconverter` and builds one
 * panel for each such element. The constructor only fills the colour table inherited from the base
 * class; a panel is made later, in addNewComponentFromState, which passes it the builder's
 * controller and leaves the attributes and the parent to addAndUpdate.
 */
#include "FactoryContentConverterTypeHandler.h"

namespace corvant
{

FactoryContentConverterTypeHandler::FactoryContentConverterTypeHandler()
    : ComponentTypeHandler ("factorycontentconverter")
{
    // A row keeps an id together with its registered name, its label and its attribute, so a
    // further colour needs one row here and one enumerator in the header.
    const struct
    {
        int id;
        const char *idName, *displayName, *attribute;
    } colours[] = {
        { backgroundColourId, "FactoryContentConverterComponent::backgroundColourId", "Background Colour", "backgroundColour" },
        { textColourId, "FactoryContentConverterComponent::textColourId", "Text Colour", "textColour" },
        { highlightColourId, "FactoryContentConverterComponent::highlightColourId", "Highlight Colour", "highlightColour" },
        { highlightedTextColourId, "FactoryContentConverterComponent::highlightedTextColourId", "Highlighted Text Colour", "highlightedTextColour" },
        { outlineColourId, "FactoryContentConverterComponent::outlineColourId", "Outline Colour", "outlineColour" },
        { focusedOutlineColourId, "FactoryContentConverterComponent::focusedOutlineColourId", "Focused Outline Colour", "focusedOutlineColour" },
        { shadowColourId, "FactoryContentConverterComponent::shadowColourId", "Shadow Colour", "shadowColour" },
        { emptyTextColourId, "FactoryContentConverterComponent::emptyTextColourId", "Empty Text Colour", "emptyTextColour" }
    };

    for (const auto& c : colours)
        addColourId (c.id, c.idName, c.displayName, c.attribute);
}

juce::Component* FactoryContentConverterTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    // The panel goes in as a unique_ptr, so ownership leaves this handler, which keeps no pointer
    // to it.
    return addAndUpdate (std::make_unique<FactoryContentConverterComponent> (getController()), node, parent);
}

} // namespace corvant
