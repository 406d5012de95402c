/*
 * Makes the curve editor with the handler's controller, then refreshes it from its node in two
 * layers: the envelope-2 attributes first, the curve's own switches after them.
 */
#include "CurveTypeHandler.h"

#include "gui/components/CurveComponent.h"

namespace corvant
{

CurveTypeHandler::CurveTypeHandler()
    : Envelope2TypeHandler ("curve")
{
    addColourId (CurveComponent::whiteKeyColourId, "CurveComponent::whiteKeyColourId", "White Key Colour", "whiteKeyColour");
    addColourId (CurveComponent::blackKeyColourId, "CurveComponent::blackKeyColourId", "Black Key Colour", "blackKeyColour");
}

juce::Component* CurveTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addDisplay (std::make_unique<CurveComponent> (getController()), node, parent);
}

void CurveTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    Envelope2TypeHandler::updateComponentFromState (component, node);

    // For a null or different component the cast gives null, and only the base step applies.
    if (auto* curve = dynamic_cast<CurveComponent*> (component))
    {
        // Both switches are written on every update, so removing "drawKeyboard" from the node
        // turns the strip off again.
        curve->setDrawKeyboard (node.getProperty (drawKeyboard, false));
        curve->setMoveFirstAndLastStageToEdges (node.getProperty (moveFirstAndLastStageToEdges, true));
    }
}

} // namespace corvant
