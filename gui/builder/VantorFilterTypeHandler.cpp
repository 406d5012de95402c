/*
 * Creates the filter display for a node and lets addDisplay finish it; with no controller the
 * result is null and nothing is constructed.
 */
#include "VantorFilterTypeHandler.h"

#include "gui/components/VantorFilterComponent.h"

namespace corvant
{

VantorFilterTypeHandler::VantorFilterTypeHandler()
    : FilterTypeHandler ("vantorfilter")
{
}

juce::Component* VantorFilterTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return getController() != nullptr ? addDisplay (std::make_unique<VantorFilterComponent> (getController()), node, parent) : nullptr;
}

} // namespace corvant
