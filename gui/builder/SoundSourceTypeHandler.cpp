/*
 * Switches a drawable button on or off according to the text the controller gives for its
 * parameter, leaving construction to the base handler.
 */
#include "SoundSourceTypeHandler.h"

#include "controller/Controller.h"

namespace corvant
{

SoundSourceTypeHandler::SoundSourceTypeHandler()
    : DrawableButtonTypeHandler ("soundsource")
{
    addDrawableButtonColourIds();
}

void SoundSourceTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float)
{
    auto* button = dynamic_cast<juce::Button*> (component);

    // Updates for other parameters leave the button's state as it is.
    if (button != nullptr && controller != nullptr && getComponentParameterIndex (*button) == parameterId)
        button->setEnabled (controller->getParameterText (parameterId, 0.0f).isNotEmpty());
}

} // namespace corvant
