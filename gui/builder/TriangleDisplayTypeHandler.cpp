/*
 * Creates a triangle display and feeds it from parameters: the node update binds attributes to
 * numbered display positions after the base update, and parameter changes go straight to the
 * display.
 */
#include "TriangleDisplayTypeHandler.h"

#include "gui/components/TriangleDisplayComponent.h"

namespace corvant
{

TriangleDisplayTypeHandler::TriangleDisplayTypeHandler()
    : GraphicDisplayTypeHandler ("triangledisplay")
{
}

juce::Component* TriangleDisplayTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    // Returning null here means neither the display nor any binding is made.
    if (getController() == nullptr)
        return nullptr;

    auto display = std::make_unique<TriangleDisplayComponent> (getController());
    return addDisplay (std::move (display), node, parent);
}

void TriangleDisplayTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    GraphicDisplayTypeHandler::updateComponentFromState (component, node);

    if (auto* display = dynamic_cast<TriangleDisplayComponent*> (component))
    {
        // `syncPitchIndex` goes to position 2 and `startPhaseIndex` to position 3; `part` is -1
        // when the node names none.
        bindPositions (*display, node, { { "syncPitchIndex", 2 }, { "startPhaseIndex", 3 } }, node.getProperty (part, -1));
    }
}

void TriangleDisplayTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int parameterId, float value)
{
    // The id is passed on unfiltered, leaving the display to match it to a position.
    if (auto* display = dynamic_cast<TriangleDisplayComponent*> (component))
        display->setParameterValue (parameterId, value);
}

} // namespace corvant
