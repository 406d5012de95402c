/*
 * Builds LFO displays and ties their parameters to numbered positions. An update maps the
 * element's index attributes to positions 0 to 8 through bindPositions. Later parameter changes
 * are passed on by parameter id, which leaves it to the display to match the id.
 */
#include "LFODisplayTypeHandler.h"

#include "gui/components/LFODisplayComponent.h"

namespace corvant
{

LFODisplayTypeHandler::LFODisplayTypeHandler()
    : GraphicDisplayTypeHandler ("lfodisplay")
{
}

juce::Component* LFODisplayTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    // The display is constructed with the controller, so this test has to come before it is made.
    if (getController() == nullptr)
        return nullptr;

    auto display = std::make_unique<LFODisplayComponent> (getController());
    return addDisplay (std::move (display), node, parent);
}

void LFODisplayTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    GraphicDisplayTypeHandler::updateComponentFromState (component, node);

    if (auto* display = dynamic_cast<LFODisplayComponent*> (component))
    {
        // Without a part attribute the number is -1. Both bindPositions calls get the same number,
        // so the positions cannot end up with different parts.
        const int partNumber = node.getProperty (part, -1);
        bindPositions (*display, node,
                       { { "shapeIndex", 0 }, { "rateIndex", 1 }, { "symmetryIndex", 2 }, { "amountIndex", 3 }, { "saturationIndex", 4 },
                         { "startPhaseIndex", 5 }, { "activeIndex", 6 } },
                       partNumber);
        // Missing limits return to 0 and 1 on each update, so an earlier range does not linger.
        display->setActiveMinimum ((float) (double) node.getProperty (activeMinValue, 0.0));
        display->setActiveMaximum ((float) (double) node.getProperty (activeMaxValue, 1.0));
        bindPositions (*display, node, { { "phaseIndex", 7 }, { "outputIndex", 8 } }, partNumber);
    }
}

void LFODisplayTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int parameterId, float value)
{
    if (auto* display = dynamic_cast<LFODisplayComponent*> (component))
        display->setParameterValue (parameterId, value);
}

} // namespace corvant
