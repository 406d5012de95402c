#pragma once

#include "ComponentTypeHandler.h"

namespace corvant
{

/** Handler of `factorycontentconverter`: registers the colour ids of the factory-content converter
    panel and builds no component. */
class FactoryContentConverterTypeHandler : public ComponentTypeHandler
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x7654300,
        textColourId = 0x7654301,
        highlightColourId = 0x7654302,
        highlightedTextColourId = 0x7654303,
        outlineColourId = 0x7654304,
        focusedOutlineColourId = 0x7654305,
        shadowColourId = 0x7654306,
        emptyTextColourId = 0x7654307
    };

    FactoryContentConverterTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
};

} // namespace corvant
