/*
 * Creates the equaliser display for a node and hands it to the shared addDisplay, or returns null
 * when there is no controller to read.
 */
#include "VantorEqualizerTypeHandler.h"

#include "gui/components/VantorEqualizerComponent.h"

namespace corvant
{

VantorEqualizerTypeHandler::VantorEqualizerTypeHandler()
    : FilterTypeHandler ("vantoreq")
{
}

juce::Component* VantorEqualizerTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return getController() != nullptr ? addDisplay (std::make_unique<VantorEqualizerComponent> (getController()), node, parent) : nullptr;
}

} // namespace corvant
