#pragma once

#include "ComponentTypeHandler.h"

namespace corvant
{

/** Handler of `spinningwheel`: a spinning-wait animation in the colour named by `fillColour`
    (grey 0xff808080 when absent or unknown). Built only when the builder has a controller. */
class SpinningWheelTypeHandler : public ComponentTypeHandler
{
public:
    SpinningWheelTypeHandler() : ComponentTypeHandler ("spinningwheel") {}

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

    static constexpr juce::uint32 defaultSpinnerColour = 0xff808080;
};

} // namespace corvant
