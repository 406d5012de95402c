/*
 * Connects a CompressorComponent to as many as five parameters. A node's attributes are resolved
 * to ids and stored at fixed positions in the component; later parameter changes arrive with their
 * id, which tells the component which of its bindings has changed.
 */
#include "CompressorTypeHandler.h"

#include "gui/components/CompressorComponent.h"

namespace corvant
{

CompressorTypeHandler::CompressorTypeHandler()
    : GraphicDisplayTypeHandler ("compressor")
{
}

juce::Component* CompressorTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addDisplay (std::make_unique<CompressorComponent> (getController()), node, parent);
}

void CompressorTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    GraphicDisplayTypeHandler::updateComponentFromState (component, node);

    auto* compressor = dynamic_cast<CompressorComponent*> (component);

    if (compressor == nullptr)
        return;

    // The numbers are positions inside the component, and 2 and 3 are not set here. An attribute
    // the node lacks leaves its position as it was.
    const int partNumber = node.getProperty (part, -1);
    const std::pair<const juce::Identifier*, size_t> bindings[] = {
        { &thresholdIndex, 0 }, { &ratioIndex, 1 }, { &gainIndex, 4 }, { &makeUpGainIndex, 5 }, { &softKneeIndex, 6 },
    };

    for (const auto& [attribute, position] : bindings)
        if (node.hasProperty (*attribute))
            compressor->setParameterIndexAt (position, bindIndex (*compressor, node, *attribute, partNumber));
}

void CompressorTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int parameterId, float value)
{
    if (auto* compressor = dynamic_cast<CompressorComponent*> (component))
        compressor->setParameterValue (parameterId, value);
}

} // namespace corvant
