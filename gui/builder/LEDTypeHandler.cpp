/*
 * Builds LED elements and keeps them in step with a parameter. Attributes set the look and the
 * interval, and the interval then decides how incoming parameter values are quantised before they
 * reach the LED.
 */
#include "LEDTypeHandler.h"

#include "gui/components/LEDComponent.h"

namespace corvant
{

LEDTypeHandler::LEDTypeHandler()
    : ComponentTypeHandler ("led")
{
    addColourId (LEDComponent::lineColourId, "LEDComponent::lineColourId", "Line Colour", "lineColour");
    addColourId (LEDComponent::fillColourId, "LEDComponent::fillColourId", "Fill Colour", "fillColour");
}

juce::Component* LEDTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return getController() != nullptr ? addAndUpdate (std::make_unique<LEDComponent>(), node, parent) : nullptr;
}

void LEDTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* led = dynamic_cast<LEDComponent*> (component);

    if (led == nullptr)
        return;

    // The fallbacks apply on every update, so removing lineWidth brings back 2 rather than keeping
    // the last width.
    led->setLineWidth ((float) GeometricAttribute::readLength (node, lineWidth, 2.0));
    led->setCornerRadius ((float) GeometricAttribute::readLength (node, cornerRadius, 0.0));

    const double steps = node.getProperty (interval, 0.0);
    // An infinite or NaN interval would spoil the quantising of later values, so it becomes 0.
    led->setInterval (std::isfinite (steps) ? (float) steps : 0.0f);
}

void LEDTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int, float value)
{
    auto* led = dynamic_cast<LEDComponent*> (component);

    if (led == nullptr)
        return;

    const float shown = LEDComponent::quantise (value, led->getInterval());

    // The new value is compared after quantising, so a parameter moving within one step causes no
    // setValue call.
    if (shown != led->getValue())
        led->setValue (shown);
}

} // namespace corvant
