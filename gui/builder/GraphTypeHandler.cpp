/*
 * Builds a graph display and fills in its axes, marks and sub-divisions from the element, after
 * the base update has applied the settings common to graphic displays. There is no parameter code
 * here, so values and gestures take the base class's path. Small lambdas turn attribute text into
 * flags, shape numbers and lengths.
 */
#include "GraphTypeHandler.h"

#include "GeometricAttribute.h"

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

    // Gives plain integer flags; "left, bottom" stands in only when the attribute is absent.
    auto justification = [&node] (const juce::Identifier& attribute)
    { return parseJustification (node.getProperty (attribute, "left, bottom").toString()).getFlags(); };
    auto shape = [&node] (const juce::Identifier& attribute) { return parseShape (node.getProperty (attribute, "line").toString()); };
    auto size = [&node] (const juce::Identifier& attribute) { return (float) GeometricAttribute::readLength (node, attribute, 4.0); };
    // an offset in sub-division steps, each at least a pixel: beyond maxLength of them no mark is in sight
    auto offset = [&node] (const juce::Identifier& attribute)
    { return (float) GeometricAttribute::read (node, attribute, 0.0, -GeometricAttribute::maxLength, GeometricAttribute::maxLength); };

    // Each setting below is written on every update, with a default when its attribute is absent,
    // so removing an attribute brings the default back.
    graph->setShowXAxis (node.getProperty (showXAxis, false));
    graph->setShowYAxis (node.getProperty (showYAxis, false));
    graph->setAxisJustification (justification (axisJustification));
    graph->setMarkerJustification (justification (markerJustification));
    graph->setSubDivJustification (justification (subDivJustification));
    graph->setMarkerX (node.getProperty (markerXCount, 0), shape (markerXShape), size (markerXSize));
    graph->setMarkerY (node.getProperty (markerYCount, 0), shape (markerYShape), size (markerYSize));
    // Offsets may be negative, down to -maxLength, so the sub-divisions can shift either way.
    graph->setSubDivX (node.getProperty (subDivXCount, 0), shape (subDivXShape), size (subDivXSize), offset (subDivXOffset));
    graph->setSubDivY (node.getProperty (subDivYCount, 0), shape (subDivYShape), size (subDivYSize), offset (subDivYOffset));
}

} // namespace corvant
