#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace corvant
{

/** Orders preset records by one property's text in natural order (case ignored, digit runs by
    value); direction +1 ascending, -1 descending. For juce::ValueTree::sort and the like. */
struct PresetRowComparator
{
    juce::Identifier property;
    int direction = 1;

    int compareElements (const juce::ValueTree& first, const juce::ValueTree& second) const
    {
        return first[property].toString().compareNatural (second[property].toString()) * direction;
    }
};

} // namespace corvant
