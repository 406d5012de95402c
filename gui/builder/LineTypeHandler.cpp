/*
 * Builds line elements and applies their width, arrow, direction and end points. Measures and
 * direction fall back to defaults on each update, while the end points change only when their
 * attributes are present.
 */
#include "LineTypeHandler.h"

#include "GUIPropertyIds.h"
#include "GeometricAttribute.h"
#include "gui/components/LineComponent.h"
#include "utilities/TextHelpers.h"

namespace corvant
{

LineTypeHandler::LineTypeHandler()
    : ComponentTypeHandler ("line")
{
    addColourId (LineComponent::lineColourId, "LineComponent::lineColourId", "Line Colour", "lineColour");
}

juce::Component* LineTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return getController() != nullptr ? addAndUpdate (std::make_unique<LineComponent>(), node, parent) : nullptr;
}

void LineTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* line = dynamic_cast<LineComponent*> (component);

    if (line == nullptr)
        return;

    line->setLineWidth ((float) GeometricAttribute::readLength (node, lineWidth, 2.0));
    // Both arrow measures go in one call; with neither attribute the size is 0 by 0.
    line->setArrowSize ((float) GeometricAttribute::readLength (node, arrowWidth, 0.0),
                        (float) GeometricAttribute::readLength (node, arrowLength, 0.0));

    // A missing attribute is looked up as empty text. A name the table lacks ends as right, so a
    // misspelt direction gives a line pointing right.
    const auto found = directionNames.find (node.getProperty (direction).toString());
    line->setDirection (found != directionNames.end() ? found->second : LineComponent::right);

    // Without the attribute the line keeps the start it already has; lineEnd works the same way.
    if (node.hasProperty (lineStart))
        line->setLineStart (brackvane_utilities::parseFloatPair (node.getProperty (lineStart).toString()));

    if (node.hasProperty (lineEnd))
        line->setLineEnd (brackvane_utilities::parseFloatPair (node.getProperty (lineEnd).toString()));
}

} // namespace corvant
