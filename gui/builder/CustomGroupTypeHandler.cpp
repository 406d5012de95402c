/*
 * Creates the custom group and copies its look from the node, after the plain group step has
 * handled the shared attributes. Creation ends in the same update as later refreshes, so the
 * defaults for absent attributes live in one place.
 */
#include "CustomGroupTypeHandler.h"

#include "GUIPropertyIds.h"
#include "GeometricAttribute.h"
#include "gui/components/CustomGroupComponent.h"
#include "utilities/TextHelpers.h"

namespace corvant
{

CustomGroupTypeHandler::CustomGroupTypeHandler()
    : GroupTypeHandler ("customgroup")
{
}

juce::Component* CustomGroupTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addAndUpdate (std::make_unique<CustomGroupComponent>(), node, parent);
}

void CustomGroupTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    GroupTypeHandler::updateComponentFromState (component, node);

    auto* group = dynamic_cast<CustomGroupComponent*> (component);

    if (group == nullptr)
        return;

    // Unlike the lengths and gradients below, an absent font is skipped, so the group keeps the
    // font it already has.
    if (node.hasProperty (IDs::font))
        group->setFont (getNamedFont (node.getProperty (IDs::font).toString()));

    group->setRoundRadius ((float) GeometricAttribute::readLength (node, IDs::roundRadius, 0.0));
    group->setLineWidth ((float) GeometricAttribute::readLength (node, IDs::lineWidth, 1.0));
    // An absent gradient is parsed as empty text and still set, which replaces one from an earlier
    // update.
    group->setLineGradient (parseGradient (node.getProperty (IDs::lineGradient).toString()));
    group->setFillGradient (parseGradient (node.getProperty (IDs::fillGradient).toString()));
    group->setConnectedEdges (parseEdgeFlags (node.getProperty (IDs::connectedEdges).toString()));

    if (node.hasProperty (titleInset))
        group->setTitleInset (brackvane_utilities::parseIntPair (node.getProperty (titleInset).toString()));
}

} // namespace corvant
