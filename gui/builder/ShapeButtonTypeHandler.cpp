/*
 * Creates shape buttons and applies shape, colours and outline from their element. The shape is
 * either the shared cog path or one read from an embedded resource. The shared outlines are made
 * by the first handler, and each handler holds a reference that keeps them alive.
 */
#include "ShapeButtonTypeHandler.h"

#include "GUIPropertyIds.h"
#include "GeometricAttribute.h"

#include "utilities/EmbeddedResources.h"

namespace corvant
{

namespace
{
std::shared_ptr<PGraphics> sharedOutlines()
{
    static juce::SpinLock lock;
    // Being weak, this does not keep the outlines alive: they go with their last handler, and the
    // next handler builds new ones.
    static std::weak_ptr<PGraphics> current;

    // Held from the check to the assignment, so two handlers constructed at once cannot each build
    // a set.
    const juce::SpinLock::ScopedLockType sl (lock);
    auto outlines = current.lock();

    if (outlines == nullptr)
    {
        outlines = std::make_shared<PGraphics>();
        current = outlines;
    }

    return outlines;
}
} // namespace

ShapeButtonTypeHandler::ShapeButtonTypeHandler()
    : ButtonTypeHandler ("shapebutton"),
      outlines (sharedOutlines())
{
}

juce::Component* ShapeButtonTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    // The white colours last only until the update sets those of the element.
    return addAndUpdate (std::make_unique<juce::ShapeButton> (juce::String(), juce::Colours::white, juce::Colours::white, juce::Colours::white),
                         node, parent);
}

void ShapeButtonTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ButtonTypeHandler::updateComponentFromState (component, node);

    auto* button = dynamic_cast<juce::ShapeButton*> (component);

    if (button == nullptr)
        return;

    const bool keepProportions = node.getProperty (IDs::maintainShapeProportions, true);
    const bool dropShadow = node.getProperty (IDs::dropShadow, false);
    const auto shapeName = node.getProperty (IDs::shape).toString();

    if (shapeName == "cogShape")
    {
        button->setShape (outlines->cog, false, keepProportions, dropShadow);
    }
    else
    {
        int size = 0;

        // A name without a resource leaves the button's present shape in place. The false passed
        // to setShape keeps the button's bounds from being resized to the shape.
        if (const char* data = brackvane_utilities::lookUpEmbeddedResource (shapeName.toRawUTF8(), size); data != nullptr && size > 0)
        {
            juce::Path shape;
            shape.loadPathFromData (data, (size_t) size);
            button->setShape (shape, false, keepProportions, dropShadow);
        }
    }

    button->repaint();

    // Absent attributes read as the empty name, which no colour has.
    const auto normal = getNamedColour (node.getProperty (IDs::normalColour).toString(), juce::Colours::white);
    // The normal colour is resolved first because it stands in for a missing over or down colour.
    button->setColours (normal, getNamedColour (node.getProperty (IDs::overColour).toString(), normal),
                        getNamedColour (node.getProperty (IDs::downColour).toString(), normal));
    button->setOutline (getNamedColour (node.getProperty (IDs::outlineColour).toString(), juce::Colour()),
                        (float) GeometricAttribute::readLength (node, IDs::outlineStrokeWidth, 0.0));
}

} // namespace corvant
