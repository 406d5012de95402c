/*
 * Creates juce::ImageButton components and fills them from a description node. The general button
 * attributes are applied first by the base handler; then the three mouse states are read through
 * one shared lambda and handed to the button in a single call.
 */
#include "ImageButtonTypeHandler.h"

#include "GUIPropertyIds.h"

namespace corvant
{

ImageButtonTypeHandler::ImageButtonTypeHandler()
    : ButtonTypeHandler ("imagebutton")
{
}

juce::Component* ImageButtonTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addAndUpdate (std::make_unique<juce::ImageButton>(), node, parent);
}

void ImageButtonTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ButtonTypeHandler::updateComponentFromState (component, node);

    auto* button = dynamic_cast<juce::ImageButton*> (component);

    // Any other component type has only had the base button attributes applied by now.
    if (button == nullptr)
        return;

    struct State
    {
        juce::Image image;
        float opacity;
        juce::Colour overlay;
    };

    // Reads one state's three attributes. A missing opacity means fully opaque, and a missing
    // overlay gives the transparent default colour, which tints nothing.
    auto readState = [&node] (const juce::Identifier& image, const juce::Identifier& opacity, const juce::Identifier& overlay)
    {
        return State { getNamedImage (node.getProperty (image).toString()), (float) node.getProperty (opacity, 1.0),
                       node.hasProperty (overlay) ? getNamedColour (node.getProperty (overlay).toString(), juce::Colour()) : juce::Colour() };
    };

    const auto normal = readState (IDs::normalImage, IDs::normalImageOpacity, IDs::normalImageColourOverlay);
    const auto over = readState (IDs::overImage, IDs::overImageOpacity, IDs::overImageColourOverlay);
    const auto down = readState (IDs::downImage, IDs::downImageOpacity, IDs::downImageColourOverlay);

    // The leading false stops the button from resizing itself to the normal image, so its bounds
    // stay as they were set. With the default threshold of 0, transparent pixels of the image take
    // clicks too.
    button->setImages (false, node.getProperty (IDs::scaleImage, false), node.getProperty (IDs::preserveProportions, true),
                       normal.image, normal.opacity, normal.overlay, over.image, over.opacity, over.overlay, down.image, down.opacity,
                       down.overlay, (float) node.getProperty (IDs::hitTestAlphaThreshold, 0.0));
}

} // namespace corvant
