/*
 * Creates the granular display through the base class's addDisplay and adds two things to the base
 * update: the parameter that picks the sound and the oscillator shown. Parameter changes are taken
 * over completely, so the base's split between normalised and real values does not apply here.
 */
#include "GranularTypeHandler.h"

#include "controller/Controller.h"
#include "gui/components/GranularOscComponent.h"

namespace corvant
{

GranularTypeHandler::GranularTypeHandler()
    : GraphicDisplayTypeHandler ("granular")
{
}

juce::Component* GranularTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addDisplay (std::make_unique<GranularOscComponent> (getController()), node, parent);
}

void GranularTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    GraphicDisplayTypeHandler::updateComponentFromState (component, node);

    auto* granular = dynamic_cast<GranularOscComponent*> (component);

    if (granular == nullptr)
        return;

    const int partNumber = node.getProperty (part, -1);

    // Without partIndex the position keeps the index it has.
    if (node.hasProperty (partIndex))
        granular->setParameterIndexAt (GranularOscComponent::partPosition, bindIndex (*granular, node, partIndex, partNumber));

    granular->setParameterValueAt (GranularOscComponent::oscillatorPosition, (float) (double) node.getProperty (oscillator, 1.0));
}

void GranularTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float)
{
    // The fourth argument is unused because the display needs the real value, such as a sound's
    // number.
    if (auto* granular = dynamic_cast<GranularOscComponent*> (component); granular != nullptr && controller != nullptr)
        granular->setParameterValue (parameterId, controller->getParameterRealValue (parameterId));
}

} // namespace corvant
