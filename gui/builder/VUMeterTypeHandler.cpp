/*
 * Builds level meters from layout nodes: creation goes through the base's addBoundSlider, and each
 * update applies the slider settings before the meter's own.
 */
#include "VUMeterTypeHandler.h"

#include "gui/components/VUMeter.h"

namespace corvant
{

VUMeterTypeHandler::VUMeterTypeHandler()
    : ParameterSliderTypeHandler ("vumeter")
{
}

juce::Component* VUMeterTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addBoundSlider<VUMeter> (node, parent);
}

void VUMeterTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ParameterSliderTypeHandler::updateComponentFromState (component, node);

    auto* meter = dynamic_cast<VUMeter*> (component);

    if (meter == nullptr)
        return;

    if (node.hasProperty (gradient))
        meter->setGradient (parseGradient (node.getProperty (gradient).toString()));

    // Written on every update, so a node without a leak returns to 0, whereas a missing gradient
    // leaves the present one alone.
    meter->getProperties().set (VUMeter::leakProperty, node.getProperty (leak, 0.0));
}

} // namespace corvant
