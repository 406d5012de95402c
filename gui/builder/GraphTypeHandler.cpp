#include "GraphTypeHandler.h"

#include "gui/components/GraphComponent.h"

namespace corvant
{

GraphTypeHandler::GraphTypeHandler()
    : GraphicDisplayTypeHandler ("graph")
{
}

juce::Component* GraphTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addDisplay (std::make_unique<GraphComponent> (getController()), node, parent);
}

int GraphTypeHandler::parseShape (const juce::String& text)
{
    return text == "line" ? 0 : 1;
}

void GraphTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    GraphicDisplayTypeHandler::updateComponentFromState (component, node);

    auto* graph = dynamic_cast<GraphComponent*> (component);

    if (graph == nullptr)
        return;

    auto justification = [&node] (const juce::Identifier& attribute)
    { return parseJustification (node.getProperty (attribute, "left, bottom").toString()).getFlags(); };
    auto shape = [&node] (const juce::Identifier& attribute) { return parseShape (node.getProperty (attribute, "line").toString()); };
    auto number = [&node] (const juce::Identifier& attribute, float fallback) { return (float) node.getProperty (attribute, fallback); };

    graph->setShowXAxis (node.getProperty (showXAxis, false));
    graph->setShowYAxis (node.getProperty (showYAxis, false));
    graph->setAxisJustification (justification (axisJustification));
    graph->setMarkerJustification (justification (markerJustification));
    graph->setSubDivJustification (justification (subDivJustification));
    graph->setMarkerX (node.getProperty (markerXCount, 0), shape (markerXShape), number (markerXSize, 4.0f));
    graph->setMarkerY (node.getProperty (markerYCount, 0), shape (markerYShape), number (markerYSize, 4.0f));
    graph->setSubDivX (node.getProperty (subDivXCount, 0), shape (subDivXShape), number (subDivXSize, 4.0f), number (subDivXOffset, 0.0f));
    graph->setSubDivY (node.getProperty (subDivYCount, 0), shape (subDivYShape), number (subDivYSize, 4.0f), number (subDivYOffset, 0.0f));
}

} // namespace corvant
