#pragma once

#include "FilterTypeHandler.h"

namespace corvant
{

/** Handler of "vantoreq": a VantorEqualizerComponent showing the equaliser's response (four bands: low shelf, two peaks, high shelf). Nothing without a controller. */
class VantorEqualizerTypeHandler : public FilterTypeHandler
{
public:
    VantorEqualizerTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
};

} // namespace corvant
