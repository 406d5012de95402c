/*
 * Creates pulse displays and keeps them in step with their element and parameters. The element's
 * attributes decide which parameter drives which position, and later parameter values are passed
 * straight to the display.
 */
#include "PulseDisplayTypeHandler.h"

#include "gui/components/PulseDisplayComponent.h"

namespace corvant
{

PulseDisplayTypeHandler::PulseDisplayTypeHandler()
    : GraphicDisplayTypeHandler ("pulsedisplay")
{
}

juce::Component* PulseDisplayTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    if (getController() == nullptr)
        return nullptr;

    auto display = std::make_unique<PulseDisplayComponent> (getController());
    return addDisplay (std::move (display), node, parent);
}

void PulseDisplayTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    GraphicDisplayTypeHandler::updateComponentFromState (component, node);

    if (auto* display = dynamic_cast<PulseDisplayComponent*> (component))
    {
        // Each pair gives an attribute and the position it drives, so the numbers must match the
        // display's own order. Without a `part` attribute, -1 is passed.
        bindPositions (*display, node, { { "pulsewidthIndex", 0 }, { "syncPitchIndex", 1 }, { "startPhaseIndex", 2 } },
                       node.getProperty (part, -1));
    }
}

void PulseDisplayTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int parameterId, float value)
{
    // A component of another type is ignored.
    if (auto* display = dynamic_cast<PulseDisplayComponent*> (component))
        display->setParameterValue (parameterId, value);
}

} // namespace corvant
