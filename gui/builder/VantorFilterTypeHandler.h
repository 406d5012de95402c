#pragma once

#include "FilterTypeHandler.h"

namespace corvant
{

/** Handler of "vantorfilter": a VantorFilterComponent showing the sound's filter response (one band). Nothing without a controller. */
class VantorFilterTypeHandler : public FilterTypeHandler
{
public:
    VantorFilterTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
};

} // namespace corvant
