/*
 * Creates path displays and, after the base's own update, ties their seven list positions to
 * parameters.
 */
#include "XYPathComponentTypeHandler.h"

#include "gui/components/XYPathComponent.h"

namespace corvant
{

XYPathComponentTypeHandler::XYPathComponentTypeHandler()
    : GraphicDisplayTypeHandler ("xypath")
{
}

juce::Component* XYPathComponentTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addDisplay (std::make_unique<XYPathComponent> (getController()), node, parent);
}

void XYPathComponentTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    GraphicDisplayTypeHandler::updateComponentFromState (component, node);

    auto* path = dynamic_cast<XYPathComponent*> (component);

    if (path == nullptr)
        return;

    const int partNumber = node.getProperty (part, -1);

    for (size_t position = 0; position < positionIndices.size(); ++position)
    {
        // A missing property reads as a void var with empty text, so the position is still
        // overwritten and keeps no index from an earlier update. The order of positionIndices
        // matters, because the path receives only the number: xIndex is position 5 and yIndex 6.
        const int id = parseParameterIndex (node[positionIndices[position]].toString(), partNumber);
        path->setParameterIndexAt (position, id);
        registerParameterComponent (*path, id);
    }
}

} // namespace corvant
