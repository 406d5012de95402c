/*
 * Builds a super-saw display on top of the saw handler: the base update applies the shared
 * attributes, then this one fills the remaining display positions, and parameter changes are
 * forwarded to the display.
 */
#include "SuperSawDisplayTypeHandler.h"

#include "gui/components/SuperSawDisplayComponent.h"

namespace corvant
{

SuperSawDisplayTypeHandler::SuperSawDisplayTypeHandler()
    : SawDownDisplayTypeHandler ("supersaw")
{
}

juce::Component* SuperSawDisplayTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    // Checked before construction because the display is given the controller.
    if (getController() == nullptr)
        return nullptr;

    auto display = std::make_unique<SuperSawDisplayComponent> (getController());
    return addDisplay (std::move (display), node, parent);
}

void SuperSawDisplayTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    SawDownDisplayTypeHandler::updateComponentFromState (component, node);

    if (auto* display = dynamic_cast<SuperSawDisplayComponent*> (component))
    {
        // Position 6 gets a fixed number from the node, whereas positions 4 and 5 are bound to
        // parameters and follow them.
        display->setParameterValueAt (6, (float) (double) node.getProperty (maxOscCount, 1.0));
        bindPositions (*display, node, { { "oscMixIndex", 4 }, { "oscDetuneIndex", 5 } }, node.getProperty (part, -1));
    }
}

void SuperSawDisplayTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int parameterId, float value)
{
    if (auto* display = dynamic_cast<SuperSawDisplayComponent*> (component))
        display->setParameterValue (parameterId, value);
}

} // namespace corvant
