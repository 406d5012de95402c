/*
 * Makes wheels through the slider base's addBoundSlider and, on update, adds the wheel's own shape
 * settings to those of the slider.
 */
#include "WheelTypeHandler.h"

#include "gui/components/Wheel.h"

namespace corvant
{

WheelTypeHandler::WheelTypeHandler()
    : ParameterSliderTypeHandler ("wheel")
{
}

juce::Component* WheelTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addBoundSlider<Wheel> (node, parent);
}

void WheelTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    auto* wheel = dynamic_cast<Wheel*> (component);

    // The type test comes before the base update, so a component that is no Wheel gets no slider
    // settings either.
    if (wheel == nullptr)
        return;

    ParameterSliderTypeHandler::updateComponentFromState (component, node);

    auto read = [&node] (const juce::Identifier& name, float fallback) { return (float) node.getProperty (name, fallback); };
    // Each setter runs on every update, so a property taken out of the node goes back to its
    // fallback.
    wheel->setInset (read (inset, 0.0f));
    wheel->setCornerRadius (read (cornerRadius, 0.0f));
    wheel->setIndicatorProportion (read (indicatorProportion, 0.2f));
    wheel->setWheelProportion (read (wheelProportion, 1.6f));
    wheel->setTickSpacing (read (tickSpacing, 0.0f));
    wheel->setTickProportion (read (tickProportion, 0.01f));
}

} // namespace corvant
