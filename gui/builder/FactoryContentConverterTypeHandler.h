/*
 * Declares the handler that turns a `factorycontentconverter` element into the converter panel,
 * with the panel's colour ids repeated under the handler's own scope for registration.
 */
#pragma once

#include "ComponentTypeHandler.h"
#include "gui/components/FactoryContentConverterComponent.h"

namespace corvant
{

/** Handler of `factorycontentconverter`: builds the factory-content converter panel for the
    builder's controller and registers the panel's colour ids. */
class FactoryContentConverterTypeHandler : public ComponentTypeHandler
{
public:
    // The values are taken from the component's own enumerators, so a colour registered through
    // the handler has the same id as the panel's. Renumbering the component's enum needs no change
    // here.
    enum ColourIds
    {
        backgroundColourId = FactoryContentConverterComponent::backgroundColourId,
        textColourId = FactoryContentConverterComponent::textColourId,
        highlightColourId = FactoryContentConverterComponent::highlightColourId,
        highlightedTextColourId = FactoryContentConverterComponent::highlightedTextColourId,
        outlineColourId = FactoryContentConverterComponent::outlineColourId,
        focusedOutlineColourId = FactoryContentConverterComponent::focusedOutlineColourId,
        shadowColourId = FactoryContentConverterComponent::shadowColourId,
        emptyTextColourId = FactoryContentConverterComponent::emptyTextColourId
    };

    FactoryContentConverterTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
};

} // namespace corvant
