#include "LineTypeHandler.h"

#include "GUIPropertyIds.h"
#include "GeometricAttribute.h"
#include "gui/components/LineComponent.h"

namespace corvant
{

namespace
{
/** "x, y": the first two numbers, a missing second read as 0; numbers out of range read as 0. */
juce::Point<float> parsePoint (const juce::String& text)
{
    juce::StringArray items;
    items.addTokens (text, ",", "");
    const auto at = [&items] (int i)
    {
        const auto v = items[i].trim().getDoubleValue();
        return GeometricAttribute::isPosition (v) ? (float) v : 0.0f;
    };
    return { at (0), at (1) };
}
} // namespace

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
    line->setArrowSize ((float) GeometricAttribute::readLength (node, arrowWidth, 0.0),
                        (float) GeometricAttribute::readLength (node, arrowLength, 0.0));

    const auto found = directionNames.find (node.getProperty (direction).toString());
    line->setDirection (found != directionNames.end() ? found->second : LineComponent::right);

    if (node.hasProperty (lineStart))
        line->setLineStart (parsePoint (node.getProperty (lineStart).toString()));

    if (node.hasProperty (lineEnd))
        line->setLineEnd (parsePoint (node.getProperty (lineEnd).toString()));
}

} // namespace corvant
