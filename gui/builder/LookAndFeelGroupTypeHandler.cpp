#include "LookAndFeelGroupTypeHandler.h"

#include "controller/Controller.h"

namespace corvant
{

LookAndFeelGroupTypeHandler::LookAndFeelGroupTypeHandler()
    : ComponentTypeHandler ("lafgroup")
{
}

void LookAndFeelGroupTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float)
{
    if (component == nullptr || controller == nullptr || parameterId == unboundId || getComponentParameterIndex (*component) != parameterId)
        return;

    auto* lookAndFeel = getNamedLookAndFeel (controller->getParameterStringValue (parameterId));

    // The framework tells the group and its children only when the look-and-feel changes.
    component->setLookAndFeel (lookAndFeel != nullptr ? lookAndFeel : &juce::LookAndFeel::getDefaultLookAndFeel());
}

} // namespace corvant
