/*
 * Creates a spinning-wait component and colours it from its node, with creation and later updates
 * sharing one update method.
 */
#include "SpinningWheelTypeHandler.h"

#include "GUIPropertyIds.h"

#include "utilities/SpinningWaitComponent.h"

namespace corvant
{

juce::Component* SpinningWheelTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    if (getController() == nullptr)
        return nullptr;

    return addAndUpdate (std::make_unique<brackvane_utilities::SpinningWaitComponent>(), node, parent);
}

void SpinningWheelTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    // The colour is looked up on each update, with the default as fallback, so removing the
    // attribute and updating again restores grey.
    if (auto* spinner = dynamic_cast<brackvane_utilities::SpinningWaitComponent*> (component))
        spinner->setSpinnerColour (getNamedColour (node.getProperty (IDs::fillColour).toString(), juce::Colour (defaultSpinnerColour)));
}

} // namespace corvant
