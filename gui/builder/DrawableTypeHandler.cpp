/*
 * Looks up an embedded resource, decodes it into a drawable and scales that into the bounds the
 * node asks for. Lookup and decoding happen only at creation; later updates refit the existing
 * drawable.
 */
#include "DrawableTypeHandler.h"

#include "GUIPropertyIds.h"

#include "utilities/EmbeddedResources.h"

namespace corvant
{

DrawableTypeHandler::DrawableTypeHandler()
    : ComponentTypeHandler ("drawable")
{
}

juce::Component* DrawableTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    auto name = node.getProperty (IDs::shape).toString();

    // "image" is read only when "shape" is empty. A shape name that finds no resource does not
    // fall back to it.
    if (name.isEmpty())
        name = node.getProperty (IDs::image).toString();

    int size = 0;
    const char* data = brackvane_utilities::lookUpEmbeddedResource (name.toRawUTF8(), size);

    if (data == nullptr)
        return nullptr;

    auto drawable = juce::Drawable::createFromImageData (data, (size_t) size);

    if (drawable == nullptr)
        return nullptr;

    return addAndUpdate (std::move (drawable), node, parent);
}

void DrawableTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    if (auto* drawable = dynamic_cast<juce::Drawable*> (component))
    {
        // The component encloses the drawable's content; a transform fits that content into
        // the bounds the common step gave it, centred and keeping its proportions.
        const auto target = drawable->getBounds().toFloat();
        // The target was read above because setBounds overwrites it. Content of 24 by 24 in a 100
        // by 50 target is scaled by 50 / 24, about 2.08, leaving 25 free on the left and right.
        drawable->setTransform ({});
        drawable->setBounds (drawable->getDrawableBounds().getSmallestIntegerContainer());
        drawable->setTransformToFit (target, juce::RectanglePlacement::centred);
    }
}

} // namespace corvant
