#pragma once

#include "ParameterSliderTypeHandler.h"

namespace corvant
{

/** Handler of "vumeter": a VUMeter, applied as a parameter slider, then its "gradient" (kept
    across look-and-feel changes) and its "leak" (fall per 50 ms tick, default 0). */
class VUMeterTypeHandler : public ParameterSliderTypeHandler
{
public:
    VUMeterTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

private:
    const juce::Identifier gradient { "gradient" }, leak { "leak" };
};

} // namespace corvant
