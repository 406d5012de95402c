/*
 * Creates an oscilloscope display and fills its numbered parameter positions from an element. The
 * update first writes fixed values into positions, then binds positions to parameters where the
 * element names one. Later parameter changes arrive through updateComponentFromParameter, which
 * passes the value on by parameter id, not by position.
 */
#include "OscilloscopeTypeHandler.h"

#include "controller/Controller.h"
#include "gui/components/OscilloscopeComponent.h"

namespace corvant
{

OscilloscopeTypeHandler::OscilloscopeTypeHandler()
    : GraphicDisplayTypeHandler ("oscilloscope")
{
}

juce::Component* OscilloscopeTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addDisplay (std::make_unique<OscilloscopeComponent> (getController()), node, parent);
}

void OscilloscopeTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    GraphicDisplayTypeHandler::updateComponentFromState (component, node);

    auto* scope = dynamic_cast<OscilloscopeComponent*> (component);

    if (scope == nullptr)
        return;

    using P = OscilloscopeComponent::Position;
    // The scope holds its switches as floats like its other values, so a flag is stored as 1 or 0.
    const auto flag = [&node] (const juce::Identifier& name, bool fallback) { return (bool) node.getProperty (name, fallback) ? 1.0f : 0.0f; };

    scope->setAllowZoom (node.getProperty (allowZoom, false));
    scope->setParameterValueAt (P::zoomPosition, (float) (double) node.getProperty (zoom, 2.0 / 3.0));
    scope->setParameterValueAt (P::triggerPosition, flag (trigger, false));
    scope->setParameterValueAt (P::interpolatePosition, flag (interpolate, true));
    scope->setParameterValueAt (P::continuousPosition, flag (continuous, true));
    scope->setParameterValueAt (P::scalePosition, (float) (double) node.getProperty (yScale, 0.0));

    // This one part number applies to every binding below; -1 stands in when the element names no
    // part.
    const int partNumber = node.getProperty (part, -1);
    const std::pair<const juce::Identifier*, P> bindings[] = {
        { &sampleIndex, P::sampleFeed },         { &bufferIndex, P::blockFeed },      { &zoomIndex, P::zoomPosition },
        { &triggerIndex, P::triggerPosition },   { &triggerOffsetIndex, P::triggerOffsetPosition },
        { &yScaleIndex, P::scalePosition },      { &yCenterIndex, P::offsetPosition },
    };

    // An attribute that is absent leaves its position's binding untouched, so the fixed value set
    // above stays in force there.
    for (const auto& [attribute, position] : bindings)
        if (node.hasProperty (*attribute))
            scope->setParameterIndexAt ((size_t) position, bindIndex (*scope, node, *attribute, partNumber));
}

void OscilloscopeTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float)
{
    // The value is fetched from the controller in real units, which is why the parameter passed in
    // is left unnamed.
    if (auto* scope = dynamic_cast<OscilloscopeComponent*> (component); scope != nullptr && controller != nullptr)
        scope->setParameterValue (parameterId, controller->getParameterRealValue (parameterId));
}

} // namespace corvant
